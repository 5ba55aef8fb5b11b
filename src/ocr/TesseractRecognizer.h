#pragma once

#include "ocr/TextRecognizer.h"

#include <QLocale>
#include <QString>
#include <map>
#include <memory>
#include <optional>

namespace cv {
template <typename T> class Rect_;
using Rect = Rect_<int>;
} // namespace cv

namespace tesseract {
class TessBaseAPI;
}

namespace ocr {

class ChineseVariantJudge;

// Tesseract's LSTM engine with its installed data and dictionaries. The engine starts on
// first use (or warmUp) and is reused for every image; one instance serves one thread at a
// time.
class TesseractRecognizer : public TextRecognizer {
public:
    // languages is Tesseract's list ("deu+eng"); empty means English plus the language of
    // the user's locale when its data is installed.
    explicit TesseractRecognizer(QString languages = {});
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

    // The languages every image is first read with once the engine has started (other
    // scripts' models are added when an image needs them), else the ones asked for.
    QString languages() const;

    // The list for a user in locale: that locale's language first when dataDirectory holds
    // its data, then English.
    static QString languagesFor(const QLocale& locale, const QString& dataDirectory);

private:
    struct Reading;
    struct Region;
    struct Text;
    std::optional<QString> start();
    tesseract::TessBaseAPI* model(const QString& languages);
    QString detectScript(Reading& reading, const Region& region);
    // Reads region again with the models for its script (detected unless given) and
    // replaces text with the most confident reading when that is clearly better.
    bool readInOtherScript(Reading& reading, const Region& region, Text& text,
                           std::optional<QString> script = std::nullopt);
    // The most confident reading of region by text's model and the candidates, tried in
    // turn until one convinces.
    std::optional<Text> bestReading(Reading& reading, const cv::Rect& region,
                                    const QStringList& candidates, std::optional<Text> best);
    // The first of candidates that reads a piece of the first row convincingly and in its
    // own script, trying each in turn; a Chinese model reads the whole sample, and its
    // reading comes back with it.
    std::optional<Text> probe(Reading& reading, const QStringList& candidates,
                              const cv::Rect& piece, const cv::Rect& sample);
    // The models for Chinese, Japanese and Korean in the order they are tried: first (or
    // the user's own language among them), then the cheapest to try.
    QStringList squareScriptModels(const QString& first = {}) const;
    // Simplified or Traditional Chinese (or Japanese after all): the most confident
    // reading of sample, starting from first's.
    std::optional<Text> readChinese(Reading& reading, const cv::Rect& sample, Text first);
    // The Chinese model for the form text's characters are drawn in on the page, judged by
    // their glyphs; empty when they do not tell.
    QString chineseDrawn(const Reading& reading, const cv::Rect& region, const Text& text);

    QString requested;
    QString home; // the languages every image is first read with
    std::map<QString, std::unique_ptr<tesseract::TessBaseAPI>> models;
    std::unique_ptr<tesseract::TessBaseAPI> scriptDetection;
    bool scriptDetectionTried = false;
    bool started = false;
    std::unique_ptr<ChineseVariantJudge> variants;
};

// The recogniser the application and lettrix-ocr use.
std::unique_ptr<TextRecognizer> makeDefaultRecognizer();

} // namespace ocr
