// SPDX-License-Identifier: Apache-2.0
#include "DisplaySource.h"

#include <QGuiApplication>

namespace {

class ScreenDisplaySource : public DisplaySource {
public:
    QList<DisplayInfo> displays() const override {
        QList<DisplayInfo> list;
        // Qt keeps the primary screen first.
        for (QScreen* screen : QGuiApplication::screens())
            list.append(DisplayInfo{screen->geometry(), idForName(screen->name()), screen});
        return list;
    }
};

} // namespace

const DisplaySource& DisplaySource::screens() {
    static const ScreenDisplaySource source;
    return source;
}

// FNV-1a of the output's name ("DP-1", "HDMI-A-0"): the same monitor on the same port
// keeps its number while the list around it changes.
std::optional<std::uint32_t> DisplaySource::idForName(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    std::uint32_t hash = 2166136261u;
    for (const char byte : name.toUtf8()) {
        hash ^= std::uint8_t(byte);
        hash *= 16777619u;
    }
    return hash;
}
