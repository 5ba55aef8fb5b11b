// SPDX-License-Identifier: Apache-2.0
#include "ShippedModels.h"

#include <QDir>
#include <QFileInfo>

namespace ocr::shipped {

QStringList folders(const QString& executable) {
    const QFileInfo program(executable);
    QStringList found{
        QDir::cleanPath(program.absolutePath() + QStringLiteral("/" LETTRIX_TESSDATA_FROM_BIN))};
    // Only a program built there looks in the build tree: an installed one never takes its
    // models from wherever the package happened to be built.
    const QString build = QStringLiteral(LETTRIX_BUILD_DIR "/");
    if (program.absoluteFilePath().startsWith(build))
        found << QStringLiteral(LETTRIX_BUILD_TESSDATA);
    return found;
}

const QStringList& folders() {
    static const QStringList ours =
        folders(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    return ours;
}

QString modelFile(const QString& languages, const QString& systemDir, const QStringList& folders) {
    if (languages.isEmpty() || languages.contains(QLatin1Char('+')))
        return {};
    const QString name = languages + QStringLiteral(".traineddata");
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            return file.filePath();
    }
    return systemDir.isEmpty() ? QString() : systemDir + name;
}

} // namespace ocr::shipped
