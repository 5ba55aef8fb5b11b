// SPDX-License-Identifier: Apache-2.0
// lettrix-textboard: shows known text on screen for the end-to-end tests.
//   lettrix-textboard --panel X,Y,W,H,light|dark,PX 'line one|line two' [--panel ...]
// Each panel is a borderless window at exactly that place (root-window pixels)
// with its lines in DejaVu Sans. Prints "ready" once every panel has been painted, then
// "key TEXT" for each key typed into it and "active" or "inactive" as it gains or loses
// the keyboard, so that a test sees where typing goes.
#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Panel {
    QRect frame;
    bool dark = false;
    int pixelSize = 16;
    QStringList lines;
};

class PanelWidget : public QWidget {
public:
    PanelWidget(Panel panel, std::function<void()> painted)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowDoesNotAcceptFocus),
          panel(std::move(panel)), painted(std::move(painted)) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setGeometry(this->panel.frame);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), panel.dark ? QColor(30, 30, 30) : QColor(250, 250, 250));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(panel.pixelSize);
        font.setHintingPreference(QFont::PreferFullHinting);
        p.setFont(font);
        p.setPen(panel.dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
        const int lineHeight = panel.pixelSize * 3 / 2;
        int y = panel.pixelSize * 2;
        for (const QString& line : panel.lines) {
            p.drawText(panel.pixelSize, y, line);
            y += lineHeight;
        }
        if (painted) {
            painted();
            painted = nullptr;
        }
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange) {
            std::printf(isActiveWindow() ? "active\n" : "inactive\n");
            std::fflush(stdout);
        }
        QWidget::changeEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->text().isEmpty())
            return;
        std::printf("key %s\n", qPrintable(event->text()));
        std::fflush(stdout);
    }

private:
    Panel panel;
    std::function<void()> painted;
};

std::optional<Panel> parsePanel(const QString& geometry, const QString& text) {
    const QStringList f = geometry.split(QLatin1Char(','));
    if (f.size() != 6)
        return std::nullopt;
    Panel panel;
    panel.frame = QRect(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt());
    panel.dark = f[4] == QLatin1String("dark");
    panel.pixelSize = f[5].toInt();
    panel.lines = text.split(QLatin1Char('|'));
    if (panel.frame.isEmpty() || panel.pixelSize <= 0)
        return std::nullopt;
    return panel;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    std::vector<Panel> panels;
    for (int i = 0; i < args.size(); i += 3) {
        std::optional<Panel> panel;
        if (args[i] == QLatin1String("--panel") && i + 2 < args.size())
            panel = parsePanel(args[i + 1], args[i + 2]);
        if (!panel) {
            std::fprintf(stderr, "lettrix-textboard: bad argument %s\n", qPrintable(args[i]));
            return 2;
        }
        panels.push_back(*panel);
    }
    if (panels.empty()) {
        std::fprintf(stderr, "usage: lettrix-textboard --panel X,Y,W,H,light|dark,PX 'TEXT|...'\n");
        return 2;
    }

    int waiting = int(panels.size());
    std::vector<std::unique_ptr<PanelWidget>> widgets;
    for (const Panel& panel : panels) {
        widgets.push_back(std::make_unique<PanelWidget>(panel, [&waiting] {
            if (--waiting == 0) {
                // The backing store is flushed once the paint event returns.
                QTimer::singleShot(0, [] {
                    std::printf("ready\n");
                    std::fflush(stdout);
                });
            }
        }));
        widgets.back()->show();
    }
    return app.exec();
}
