// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The desktop portal's permission store as played by python3-dbusmock on the test's bus.
namespace PermissionStore {

// The screenshot answers it holds now, per app id, read past the code under test; empty
// when it cannot be asked. The caller has registered QMap<QString, QStringList> with
// QtDBus (qDBusRegisterMetaType).
QMap<QString, QStringList> screenshotAnswers();

} // namespace PermissionStore
