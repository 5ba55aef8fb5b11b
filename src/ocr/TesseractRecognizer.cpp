// SPDX-License-Identifier: Apache-2.0
#include "TesseractRecognizer.h"

#include "common/Log.h"
#include "ocr/ChineseVariant.h"
#include "ocr/PageRecognition.h"
#include "ocr/TesseractModels.h"

#include <QStringList>
#include <cstring>
#include <tesseract/baseapi.h>

namespace ocr {

namespace {

// A few bars in the shape of a short word: enough for the engine to find a line and run
// its network over it, without needing a font.
QImage warmUpImage() {
    // Six glyphs of a stem, an arm and a leg each, 34 pixels apart; the last ends at x 212 and row
    // 48, so every memset stays inside the 240 by 64 image.
    QImage image(240, 64, QImage::Format_Grayscale8);
    image.fill(255);
    auto bar = [&image](int x, int y, int w, int h) {
        for (int row = y; row < y + h; ++row)
            memset(image.scanLine(row) + x, 0, std::size_t(w));
    };
    for (int i = 0; i < 6; ++i) {
        const int x = 20 + i * 34;
        bar(x, 16, 4, 32);
        bar(x + 4, 30, 14, 4);
        bar(x + 18, 30, 4, 18);
    }
    return image;
}

} // namespace

TesseractRecognizer::TesseractRecognizer(QString languages, int workers)
    : models(std::make_unique<TesseractModels>(std::move(languages), workers)),
      variants(std::make_unique<ChineseVariantJudge>()) {}

TesseractRecognizer::~TesseractRecognizer() = default;

QString TesseractRecognizer::languages() const {
    return models->languages();
}

long TesseractRecognizer::revision() const {
    // Only the text before the first '-' counts, and each dotted part takes two decimal places:
    // "5.3.0-rc1" gives 50300, and a missing or non-numeric part counts as 0, so "5.3" also gives
    // 50300.
    const QStringList parts = QString::fromLatin1(tesseract::TessBaseAPI::Version())
                                  .section(QLatin1Char('-'), 0, 0)
                                  .split(QLatin1Char('.'));
    long value = 0;
    for (int i = 0; i < 3; ++i) {
        value *= 100;
        if (i < parts.size())
            value += parts[i].toLong();
    }
    return value;
}

void TesseractRecognizer::warmUp() {
    // When the engine cannot start, nothing is recognised and the error is only logged.
    if (const std::optional<QString> error = models->start()) {
        qCWarning(Log::ocr, "engine: %s", qUtf8Printable(*error));
        return;
    }
    recognize(warmUpImage());
}

void TesseractRecognizer::startAside() {
    models->startAside();
}

int TesseractRecognizer::runningEngines() const {
    return models->running();
}

void TesseractRecognizer::releaseIdle(Release what) {
    // Unused keeps the models the last image asked for; only AllButFirst also lets the Chinese
    // variant judge go.
    models->releaseIdle(what == Release::Unused);
    if (what == Release::AllButFirst)
        variants->release();
}

void TesseractRecognizer::stopWhen(const std::atomic<bool>* flag) {
    stop = flag;
}

RecognitionResult TesseractRecognizer::recognize(const QImage& image) {
    RecognitionResult result;
    // An empty image returns an empty result without starting any engine.
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return result;
    // Prepared first: an engine starting aside starts meanwhile.
    std::optional<polarity::Page> page = PageRecognition::prepare(image);
    if (std::optional<QString> error = models->start()) {
        result.error = std::move(error);
        return result;
    }
    // Counted before run, so every model the page asks for is marked as used by this image; an
    // image that prepare turned down still counts.
    models->beginImage();
    if (!page)
        return result;
    return PageRecognition(*models, *variants, std::move(*page), stop).run();
}

std::unique_ptr<TextRecognizer> makeDefaultRecognizer() {
    return std::make_unique<TesseractRecognizer>();
}

} // namespace ocr
