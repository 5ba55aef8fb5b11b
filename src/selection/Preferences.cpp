/*
 * Reads and writes the dim-background choice in QSettings, under the same names in both functions.
 */
#include "Preferences.h"

#include <QSettings>

namespace Preferences {

bool dimBackground() {
    const QSettings settings(QStringLiteral("Lettrix"), QStringLiteral("Lettrix"));
    // An absent key means on.
    if (!settings.contains(dimBackgroundKey))
        return true;
    return settings.value(dimBackgroundKey).toBool();
}

void setDimBackground(bool dim) {
    QSettings settings(QStringLiteral("Lettrix"), QStringLiteral("Lettrix"));
    settings.setValue(dimBackgroundKey, dim);
    settings.sync();
}

} // namespace Preferences
