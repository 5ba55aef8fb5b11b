// SPDX-License-Identifier: Apache-2.0
#include "CaptureFile.h"

#include "app/PrivateFile.h"
#include "common/Log.h"
#include "platform/UserRuntimeDirectory.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

CaptureFile::CaptureFile() {
    pool.setMaxThreadCount(1); // one at a time, so that the newest capture is the last word
}

CaptureFile::~CaptureFile() {
    pool.waitForDone();
}

QString CaptureFile::path() {
    return QDir(platform::userRuntimeDirectory()).filePath(QStringLiteral("ltrx-capture.png"));
}

void CaptureFile::write(const QImage& image) {
    pool.start([this, image] {
        const bool ok = encodeAndStore(image);
        QMetaObject::invokeMethod(
            this, [this, ok] { emit written(ok); }, Qt::QueuedConnection);
    });
}

bool CaptureFile::encodeAndStore(const QImage& image) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // Qt maps a PNG quality of 85 to zlib's fastest level: a screen of flat colours
    // and text shrinks tenfold at a small fraction of the cost of the default level.
    writer.setQuality(85);
    if (!writer.write(image) || data.isEmpty()) {
        qCWarning(Log::capture, "capture file: PNG encoding failed");
        return false;
    }
    // Private to the user: the file shows what was on screen.
    const QString target = path();
    if (const std::optional<QString> error = PrivateFile::write(target, data)) {
        qCWarning(Log::capture, "capture file: write failed: %s", qUtf8Printable(*error));
        return false;
    }
    qCInfo(Log::capture, "capture file: wrote %s (%ld bytes)", qUtf8Printable(target),
           long(data.size()));
    return true;
}
