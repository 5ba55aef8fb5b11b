#include "PrivateFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace PrivateFile {

std::optional<QString> write(const QString& path, const QByteArray& data) {
    // QTemporaryFile creates with O_EXCL and mode 0600.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return file.errorString();
    if (file.write(data) != data.size() || !file.flush())
        return file.errorString();
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace PrivateFile
