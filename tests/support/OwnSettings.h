// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QSettings>
#include <QTemporaryDir>

// Settings that belong to this test process alone, in a directory removed at its end.
// Test mode alone is not enough: it keeps every test program's QSettings("Lettrix",
// "Lettrix") in one file under ~/.qttest, so programs running side by side (ctest -j2, or
// one binary built for two layouts) change each other's preferences between a write and a
// read. Construct before the first QSettings of the process is made.
class OwnSettings {
public:
    OwnSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    bool isValid() const { return dir.isValid(); }

private:
    QTemporaryDir dir;
};
