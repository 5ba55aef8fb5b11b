// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "hotkey/Shortcut.h"

#include <QWidget>

class QLabel;

// Shows a shortcut and, after a click, takes the next key combination pressed as the
// new one. A combination needs at least one of Shift, Control, Alt and Super; a key
// without them beeps and recording goes on. Escape (with or without modifiers) and
// losing focus or being hidden end recording without a capture.
class ShortcutRecorderField : public QWidget {
    Q_OBJECT
public:
    explicit ShortcutRecorderField(QWidget* parent = nullptr);
    ~ShortcutRecorderField() override;

    // The shortcut shown while not recording; the owner sets it on every change.
    void setShortcut(const Shortcut& shortcut);
    Shortcut shortcut() const { return currentShortcut; }

    bool isRecording() const { return recording; }
    QString text() const; // what the label shows

    // Starts recording, as a click does.
    void activate();

    QSize sizeHint() const override { return {200, 28}; }

signals:
    // Once per recording at most, with the captured shortcut (key position and only
    // Shift, Control, Alt and Meta), after the field shows it and before recording ends.
    void shortcutCaptured(const Shortcut& shortcut);
    // Recording started (true) or ended (false), whatever ended it.
    void recordingChanged(bool recording);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The desktop's alert sound; a seam for tests.
    virtual void beep();

private:
    void setRecording(bool on);
    void endRecording();
    void updateLabel();

    QLabel* label;
    bool recording = false;
    Shortcut currentShortcut = Shortcut::defaultShortcut();
};
