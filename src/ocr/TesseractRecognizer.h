// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "ocr/TextRecognizer.h"

#include <QString>
#include <memory>

namespace ocr {

class ChineseVariantJudge;
class TesseractModels;

// Tesseract's LSTM engine with its installed data and dictionaries. The engine starts on
// first use (or warmUp) and is reused for every image; one instance serves one thread at a
// time.
class TesseractRecognizer : public TextRecognizer {
public:
    // languages is Tesseract's list ("deu+eng"); empty means English plus the language of
    // the user's locale when its data is installed. workers: engines reading parts of a
    // page side by side, 0 for one per processor core (see TesseractModels).
    explicit TesseractRecognizer(QString languages = {}, int workers = 0);
    ~TesseractRecognizer() override;
    TesseractRecognizer(const TesseractRecognizer&) = delete;
    TesseractRecognizer& operator=(const TesseractRecognizer&) = delete;

    // One observation per text line, its text as the only candidate.
    RecognitionResult recognize(const QImage& image) override;
    // The engine's version as major * 10000 + minor * 100 + patch (5.3.0 gives 50300).
    long revision() const override;
    // Starts the engine and runs it once over a small image, so that the first real
    // recognition costs no more than any later one.
    void warmUp() override;
    void releaseIdle(Release what) override;
    void stopWhen(const std::atomic<bool>* flag) override;
    // Starts the engine on a thread of its own, while the caller reads its first image;
    // recognize waits for it.
    void startAside();
    // How many engines run now, script detection included.
    int runningEngines() const;

    // The languages every image is first read with once the engine has started (other
    // scripts' models are added when an image needs them), else the ones asked for.
    QString languages() const;

private:
    std::unique_ptr<TesseractModels> models;
    std::unique_ptr<ChineseVariantJudge> variants;
    const std::atomic<bool>* stop = nullptr;
};

// The recogniser the application and lettrix-ocr use.
std::unique_ptr<TextRecognizer> makeDefaultRecognizer();

} // namespace ocr
