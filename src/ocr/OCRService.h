#pragma once

#include "TextRecognizer.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QObject;

// Recognises captured images one at a time on its own worker thread.
class OCRService {
public:
    using Completion = std::function<void(std::optional<QString>)>;

    explicit OCRService(std::unique_ptr<ocr::TextRecognizer> recognizer);
    ~OCRService();
    OCRService(const OCRService&) = delete;
    OCRService& operator=(const OCRService&) = delete;

    // Returns at once. The completion runs exactly once, on the worker thread, with
    // nothing or a non-empty text.
    void recognizeText(const QImage& image, Completion completion);

private:
    std::unique_ptr<ocr::TextRecognizer> recognizer;
    QThread* thread = nullptr;
    QObject* worker = nullptr;
};
