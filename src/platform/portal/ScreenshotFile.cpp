// SPDX-License-Identifier: Apache-2.0
#include "ScreenshotFile.h"

#include "common/ImageFile.h"
#include "common/Log.h"

#include <QFile>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Far more than any desktop's picture; guards against reading a huge file into memory.
constexpr off_t kMaxBytes = off_t(1) << 30;

ScreenshotFile failure(const QString& why) {
    return ScreenshotFile{QImage(), why};
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the whole file behind fd, which is known to hold size bytes.
bool readAll(int fd, off_t size, QByteArray& bytes) {
    bytes.resize(qsizetype(size));
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

} // namespace

ScreenshotFile ScreenshotFile::take(const QString& uri) {
    const QUrl url(uri);
    if (!url.isLocalFile())
        return failure(QStringLiteral("the screenshot is not a local file (%1)").arg(uri));
    const QByteArray path = QFile::encodeName(url.toLocalFile());

    struct stat before {};
    if (::lstat(path.constData(), &before) != 0)
        return failure(QStringLiteral("the screenshot file %1 is missing").arg(url.toLocalFile()));
    if (!S_ISREG(before.st_mode))
        return failure(QStringLiteral("%1 is not a regular file").arg(url.toLocalFile()));
    if (before.st_uid != ::geteuid())
        return failure(QStringLiteral("%1 belongs to another user").arg(url.toLocalFile()));
    if (before.st_size > kMaxBytes)
        return failure(QStringLiteral("%1 is too large").arg(url.toLocalFile()));

    // The file is opened without following links and checked to be the one looked at.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return failure(QStringLiteral("%1 cannot be opened").arg(url.toLocalFile()));
    struct stat opened {};
    QByteArray bytes;
    const bool read = ::fstat(fd, &opened) == 0 && sameFile(before, opened) &&
                      S_ISREG(opened.st_mode) && readAll(fd, opened.st_size, bytes);
    ::close(fd);
    if (!read)
        return failure(QStringLiteral("%1 could not be read").arg(url.toLocalFile()));

    // Read the one checked way lettrix-ocr reads files too; a picture cut short is no
    // picture of the desktop.
    imagefile::Decoded decoded = imagefile::decode(bytes);
    if (decoded.image.isNull() || !decoded.problem.isEmpty()) {
        return failure(
            QStringLiteral("%1 is not a picture (%2)").arg(url.toLocalFile(), decoded.problem));
    }
    QImage image = std::move(decoded.image);

    struct stat now {};
    if (::lstat(path.constData(), &now) != 0 || !sameFile(before, now) ||
        ::unlink(path.constData()) != 0)
        qCWarning(Log::capture, "portal: could not remove the screenshot %s: %s", path.constData(),
                  std::strerror(errno));
    return ScreenshotFile{std::move(image), QString()};
}

} // namespace platform
