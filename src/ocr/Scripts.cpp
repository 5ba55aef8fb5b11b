#include "Scripts.h"

namespace ocr::scripts {

QStringList modelsFor(const QString& script, bool traditionalFirst) {
    if (script == QLatin1String("Cyrillic"))
        return {QStringLiteral("rus")};
    if (script == QLatin1String("Han")) {
        return traditionalFirst ? QStringList{"chi_tra", "chi_sim"}
                                : QStringList{"chi_sim", "chi_tra"};
    }
    if (script == QLatin1String("Japanese"))
        return {QStringLiteral("jpn")};
    if (script == QLatin1String("Korean") || script == QLatin1String("Hangul"))
        return {QStringLiteral("kor")};
    return {};
}

} // namespace ocr::scripts
