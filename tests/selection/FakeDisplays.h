// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "selection/DisplaySource.h"

// Displays made up for a test; the list can change while a selection is open.
class FakeDisplays : public DisplaySource {
public:
    FakeDisplays() = default;
    explicit FakeDisplays(QList<DisplayInfo> list) : list(std::move(list)) {}
    QList<DisplayInfo> displays() const override { return list; }

    QList<DisplayInfo> list;
};

inline DisplayInfo display(QRect geometry, std::optional<std::uint32_t> id) {
    return DisplayInfo{geometry, id, nullptr};
}
