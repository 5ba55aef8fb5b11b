// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QObject>
#include <QRectF>
#include <QString>
#include <vector>

namespace platform {

// What one display showed: its place in Qt's virtual desktop (logical pixels, y down) and
// its picture at the display's device resolution.
struct FrozenScreen {
    QRectF logical;
    QImage image;
};

// Every display at one moment.
struct FrozenDesktop {
    std::vector<FrozenScreen> screens;
};

// Takes a picture of the whole desktop before the overlays appear, for window systems
// that cannot be read while Lettrix's own windows cover the screen (Wayland). The
// selection is then cropped from that picture. Absent where the screen can be read live.
class ScreenFreezer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenFreezer() override = default;

    // Starts one picture. Exactly one of frozen() or failed() follows, on the main thread,
    // also when the window system never answers (the request then times out).
    virtual void freeze() = 0;

signals:
    void frozen(const platform::FrozenDesktop& desktop);
    // reason is one sentence for the log and the user.
    void failed(const QString& reason);
};

} // namespace platform
