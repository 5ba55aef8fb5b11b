#include "UserRuntimeDirectory.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString userRuntimeDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/lettrix");
    QDir().mkpath(dir);
    return dir;
}

} // namespace platform
