// SPDX-License-Identifier: Apache-2.0
#include "SessionBus.h"

#include <QByteArray>
#include <cstdlib>
#include <sys/stat.h>

namespace SessionBus {

void noneUnlessConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // The per-user bus that systemd and others run is found here without the variable.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 &&
        S_ISSOCK(st.st_mode))
        return;
    // An address of no known transport: every connection fails at once, and the
    // library never falls back to starting a bus. Programs started from here inherit it.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

} // namespace SessionBus
