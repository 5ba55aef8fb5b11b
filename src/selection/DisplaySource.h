// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <cstdint>
#include <optional>

// One display as the selection sees it.
struct DisplayInfo {
    // Qt's virtual-desktop coordinates: origin at the top-left of the X root window,
    // y down, logical pixels.
    QRect geometry;
    // A number that names this display for as long as it is connected, used to hide
    // the pointer on it. Absent when the window system gives the display no name.
    std::optional<std::uint32_t> id;
    // The Qt screen behind it; null for displays made up by tests.
    QPointer<QScreen> screen;
};

// The current displays, the primary one first.
class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    virtual QList<DisplayInfo> displays() const = 0;

    // The application's screens as Qt reports them.
    static const DisplaySource& screens();

    // The identifier a screen of this name gets: stable across calls and processes.
    static std::optional<std::uint32_t> idForName(const QString& name);
};
