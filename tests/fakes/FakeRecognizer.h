// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/TextRecognizer.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <functional>

// Answers each image with whatever the test scripted; records what it was given.
class FakeRecognizer : public ocr::TextRecognizer {
public:
    // One observation per line of text, stacked top to bottom; "" gives no observations.
    static ocr::RecognitionResult linesOf(const QString& text) {
        ocr::RecognitionResult result;
        const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const double h = 1.0 / lines.size();
            result.observations.push_back({QRectF(0.05, (i + 0.2) * h, 0.9, h * 0.8), {lines[i]}});
        }
        return result;
    }

    ocr::RecognitionResult recognize(const QImage& image) override {
        std::function<ocr::RecognitionResult(const QImage&)> answer;
        {
            QMutexLocker lock(&mutex);
            images << image;
            answer = respond;
        }
        if (gate)
            gate->acquire();
        return answer ? answer(image) : ocr::RecognitionResult{};
    }
    long revision() const override { return 1; }

    QList<QImage> seen() {
        QMutexLocker lock(&mutex);
        return images;
    }

    std::function<ocr::RecognitionResult(const QImage&)> respond;
    QSemaphore* gate = nullptr; // when set, each recognition waits for one release

private:
    QMutex mutex;
    QList<QImage> images;
};
