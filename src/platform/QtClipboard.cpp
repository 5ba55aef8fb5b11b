// SPDX-License-Identifier: Apache-2.0
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace platform {

namespace {

// How long a compositor that says nothing about the clipboard is waited for before the
// toolkit's word is taken.
constexpr int kSilenceMs = 1000;

// Waits for the compositor's next word on the clipboard: it offers the text back to
// Lettrix, which holds the keyboard, when it took it, and withdraws Lettrix's offer when
// it did not. Either way the toolkit then knows whether it still owns the clipboard.
class Verdict : public QObject {
public:
    Verdict(QClipboard* clipboard, Clipboard::Answer answer)
        : QObject(clipboard), answer(std::move(answer)) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                give();
        });
        QTimer::singleShot(kSilenceMs, this, &Verdict::give);
    }

private:
    void give() {
        if (!answer)
            return;
        const Clipboard::Answer told = std::exchange(answer, nullptr);
        deleteLater();
        told(QGuiApplication::clipboard()->ownsClipboard());
    }

    Clipboard::Answer answer;
};

} // namespace

void QtClipboard::setText(const QString& text, Answer answer) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    if (asks)
        new Verdict(clipboard, std::move(answer));
    else
        answer(true);
}

} // namespace platform
