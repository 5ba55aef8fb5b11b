// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QString>

namespace platform {

// The picture a desktop portal left in a file. Its location comes from another process,
// so only a regular file of this user is read (never a link, a device or another user's
// file), and the file is removed once it was read as a picture: a screenshot Lettrix
// asked for must not stay behind in the user's Pictures or /tmp.
struct ScreenshotFile {
    QImage image;
    QString error; // empty on success

    static ScreenshotFile take(const QString& uri);
};

} // namespace platform
