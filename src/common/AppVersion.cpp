// SPDX-License-Identifier: Apache-2.0
#include "AppVersion.h"

#include "common/AppVersionValues.h"

namespace AppVersion {
namespace {

// An empty compiled-in text counts as absent, so the accessors below show their placeholder
// instead of an empty string.
std::optional<QString> value(const char* text) {
    const QString s = QString::fromUtf8(text);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

} // namespace

// The three build macros become optionals in the struct's order: marketing version, build number,
// commit hash.
Info compiledIn() {
    return {value(LETTRIX_MARKETING_VERSION), value(LETTRIX_BUILD_NUMBER),
            value(LETTRIX_COMMIT_HASH)};
}

QString marketing(const Info& info) {
    return info.marketing.value_or(QStringLiteral("?"));
}

QString build(const Info& info) {
    return info.build.value_or(QStringLiteral("?"));
}

QString commitHash(const Info& info) {
    return info.commitHash.value_or(QStringLiteral("dev"));
}

// With no values compiled in, this gives "Version ?.dev (build ?) · Release".
QString full(const Info& info) {
    return QStringLiteral("Version ") + marketing(info) + QLatin1Char('.') + commitHash(info) +
           QStringLiteral(" (build ") + build(info) + QStringLiteral(") · Release");
}

} // namespace AppVersion
