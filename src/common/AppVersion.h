// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <optional>

// The version texts of the menu and the About page. The values are compiled in by
// the build; each text falls back to a fixed placeholder when its value is absent.
namespace AppVersion {

// The three values as the build recorded them; absent ones are empty optionals.
struct Info {
    std::optional<QString> marketing;  // the project version, e.g. 1.2
    std::optional<QString> build;      // the build number
    std::optional<QString> commitHash; // only when built from a git checkout
};

// What this program was built with.
Info compiledIn();

QString marketing(const Info& info = compiledIn());  // "?" when absent
QString build(const Info& info = compiledIn());      // "?" when absent
QString commitHash(const Info& info = compiledIn()); // "dev" when absent
// "Version 1.2.a1b2c3d (build 7) · Release"
QString full(const Info& info = compiledIn());

} // namespace AppVersion
