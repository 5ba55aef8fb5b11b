#include "Settings.h"

namespace Settings {

QSettings store() {
    return QSettings(QStringLiteral("Lettrix"), QStringLiteral("Lettrix"));
}

QVariant shortcut() {
    return store().value(QLatin1String(ShortcutKey));
}

void setShortcut(const QByteArray& json) {
    QSettings settings = store();
    settings.setValue(QLatin1String(ShortcutKey), json);
    settings.sync();
}

bool dimBackground() {
    const QSettings settings = store();
    if (!settings.contains(QLatin1String(DimBackgroundKey)))
        return true;
    return settings.value(QLatin1String(DimBackgroundKey)).toBool();
}

void setDimBackground(bool dim) {
    QSettings settings = store();
    settings.setValue(QLatin1String(DimBackgroundKey), dim);
    settings.sync();
}

bool noTrayNoticeShown() {
    return store().value(QLatin1String(NoTrayNoticeShownKey)).toBool();
}

void setNoTrayNoticeShown() {
    QSettings settings = store();
    settings.setValue(QLatin1String(NoTrayNoticeShownKey), true);
    settings.sync();
}

} // namespace Settings
