// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>

// The last capture as a PNG in the user's private runtime directory, for looking at
// what was read. Encoding a large capture takes a while, so it happens on a thread of
// its own once the text has been delivered, never on the way to the clipboard.
class CaptureFile : public QObject {
    Q_OBJECT
public:
    CaptureFile();
    // Waits for a write still under way.
    ~CaptureFile() override;

    // In the user's private runtime directory.
    static QString path();

    // Starts writing image; writes finish in the order they were started.
    void write(const QImage& image);

signals:
    // A write finished (false: it failed, and the failure was logged).
    void written(bool ok);

private:
    static bool encodeAndStore(const QImage& image);

    QThreadPool pool;
};
