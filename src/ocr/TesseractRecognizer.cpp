#include "TesseractRecognizer.h"

#include "EngineThreads.h"
#include "GrayImage.h"
#include "ImagePreprocessing.h"
#include "Log.h"
#include "TextPolarity.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <leptonica/allheaders.h>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace ocr {

namespace {

// Tesseract misreads glyphs that touch the image's edge, and a selection dragged tightly
// around some text often cuts right along it: recognise with a margin of background.
constexpr int kMargin = 16;

// Smallest panel (button, bar, highlighted row) whose polarity is set right on its own, in
// pixels of the prepared image: a 20-pixel button of a 1x screen once it is doubled, or
// one of a larger capture that was not.
constexpr int kPanelSize = 20;

QString languageCode(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::C:
    case QLocale::AnyLanguage:
    case QLocale::English:
        return {};
    case QLocale::Chinese:
        return locale.script() == QLocale::TraditionalChineseScript ||
                       locale.territory() == QLocale::Taiwan ||
                       locale.territory() == QLocale::HongKong ||
                       locale.territory() == QLocale::Macau
                   ? QStringLiteral("chi_tra")
                   : QStringLiteral("chi_sim");
    case QLocale::Serbian:
        return locale.script() == QLocale::LatinScript ? QStringLiteral("srp_latn")
                                                       : QStringLiteral("srp");
    case QLocale::Uzbek:
        return locale.script() == QLocale::CyrillicScript ? QStringLiteral("uzb_cyrl")
                                                          : QStringLiteral("uzb");
    case QLocale::Azerbaijani:
        return locale.script() == QLocale::CyrillicScript ? QStringLiteral("aze_cyrl")
                                                          : QStringLiteral("aze");
    case QLocale::NorwegianBokmal:
    case QLocale::NorwegianNynorsk:
        return QStringLiteral("nor");
    default:
        // Tesseract names its data after the ISO 639-2 terminology codes.
        return QLocale::languageToCode(locale.language(), QLocale::ISO639Part2T);
    }
}

// A few bars in the shape of a short word: enough for the engine to find a line and run
// its network over it, without needing a font.
QImage warmUpImage() {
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

using Engine = tesseract::TessBaseAPI;

std::unique_ptr<Engine> startEngine(const QString& languages) {
    auto engine = std::make_unique<Engine>();
    if (engine->Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    // Screen text sits in rows across the region, the way a single block of text does.
    // Looking for columns first splits terminal lines, code and dialog buttons apart and
    // loses characters; measured on the benchmark's screens it reads worse.
    engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // The engine's progress and warnings would go to stderr.
    engine->SetVariable("debug_file", "/dev/null");
    engine->SetVariable("paragraph_text_based", "0");
    return engine;
}

// The box of the text line the iterator is in, in page coordinates (the page being the
// padded image without its margin), normalised with the origin at the bottom-left.
QRectF lineBox(const tesseract::PageIterator& at, const cv::Size& page) {
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!at.BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom))
        return {};
    const double x0 = std::clamp(left - kMargin, 0, page.width);
    const double x1 = std::clamp(right - kMargin, 0, page.width);
    const double y0 = std::clamp(top - kMargin, 0, page.height);
    const double y1 = std::clamp(bottom - kMargin, 0, page.height);
    const double w = page.width;
    const double h = page.height;
    return QRectF(x0 / w, 1.0 - y1 / h, (x1 - x0) / w, (y1 - y0) / h);
}

// The engine's text lines, each with its box and its words joined by spaces.
std::vector<Observation> textLines(Engine& engine, const cv::Size& page) {
    std::vector<Observation> lines;
    const std::unique_ptr<tesseract::ResultIterator> result(engine.GetIterator());
    if (!result)
        return lines;
    // The plain left-to-right iterator: the engine's reading-order one goes back to the top
    // of the page for every line, so a screenful of text took minutes. Left to right is
    // the order of every script we read.
    tesseract::LTRResultIterator word(*result);
    word.Begin();
    QRectF box;
    QStringList words;
    auto endLine = [&] {
        if (!words.isEmpty())
            lines.push_back({box, {words.join(QLatin1Char(' '))}});
        words.clear();
    };
    do {
        if (word.Empty(tesseract::RIL_WORD))
            continue;
        if (word.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            endLine();
            box = lineBox(word, page);
        }
        const std::unique_ptr<char[]> utf8(word.GetUTF8Text(tesseract::RIL_WORD));
        const QString text = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
        if (!text.isEmpty())
            words << text;
    } while (word.Next(tesseract::RIL_WORD));
    endLine();
    return lines;
}

} // namespace

TesseractRecognizer::TesseractRecognizer(QString languages) : requested(std::move(languages)) {}

TesseractRecognizer::~TesseractRecognizer() {
    if (engine)
        engine->End();
}

QString TesseractRecognizer::languagesFor(const QLocale& locale, const QString& dataDirectory) {
    const QString own = languageCode(locale);
    if (!own.isEmpty() && own != QLatin1String("eng") &&
        QFileInfo(QDir(dataDirectory).filePath(own + QStringLiteral(".traineddata"))).isFile())
        return own + QStringLiteral("+eng");
    return QStringLiteral("eng");
}

QString TesseractRecognizer::languages() const {
    return started ? loaded : requested;
}

long TesseractRecognizer::revision() const {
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

std::optional<QString> TesseractRecognizer::start() {
    if (started)
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    // Leptonica reports every refused operation on stderr; the engine's own results
    // already say what went wrong.
    setMsgSeverity(L_SEVERITY_NONE);

    QString languages = requested.isEmpty() ? QStringLiteral("eng") : requested;
    std::unique_ptr<Engine> first = startEngine(languages);
    if (!first) {
        return QStringLiteral("Couldn't load the text-recognition data for \"%1\" (is "
                              "tesseract-ocr-eng installed?)")
            .arg(languages);
    }
    // Where the data lives is known once English has loaded.
    if (requested.isEmpty()) {
        const QString wanted =
            languagesFor(QLocale::system(), QString::fromUtf8(first->GetDatapath()));
        if (wanted != languages) {
            if (std::unique_ptr<Engine> both = startEngine(wanted)) {
                first->End();
                first = std::move(both);
                languages = wanted;
            }
        }
    }
    engine = std::move(first);
    loaded = languages;
    started = true;
    if (!engineRunsSerially())
        qCWarning(Log::ocr, "engine: parallel regions run on libgomp's threads, not serially");
    qCDebug(Log::ocr, "engine: Tesseract %s with %s started in %.3fs",
            tesseract::TessBaseAPI::Version(), qUtf8Printable(languages),
            timer.nsecsElapsed() / 1e9);
    return std::nullopt;
}

void TesseractRecognizer::warmUp() {
    if (const std::optional<QString> error = start()) {
        qCWarning(Log::ocr, "engine: %s", qUtf8Printable(*error));
        return;
    }
    recognize(warmUpImage());
}

RecognitionResult TesseractRecognizer::recognize(const QImage& image) {
    RecognitionResult result;
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return result;
    if (std::optional<QString> error = start()) {
        result.error = std::move(error);
        return result;
    }

    const cv::Mat gray = gray::fromImage(image, kMaxRecognitionPixels);
    if (gray.empty())
        return result;

    // The engine's own remedy for light text is to run every line it is unsure of a second
    // time inverted, which doubles the cost of light-on-dark text and still reads a dark
    // button's edges as bars; turning the image (or the panel) over first is cheaper and
    // reads better. The engine keeps its retry for what remains.
    const polarity::Page page = polarity::darkOnLight(gray, kPanelSize, kMargin);
    const cv::Mat& padded = page.pixels;

    engine->SetImage(padded.data, padded.cols, padded.rows, 1, int(padded.step));
    if (engine->Recognize(nullptr) != 0) {
        engine->Clear();
        result.error = QStringLiteral("Tesseract could not recognise the image");
        return result;
    }
    result.observations = textLines(*engine, page.content.size());
    engine->Clear();
    qCDebug(Log::ocr, "engine: %zu line(s)%s, %d panel(s) turned over", result.observations.size(),
            page.inverted ? ", dark page inverted" : "", page.panels);
    return result;
}

std::unique_ptr<TextRecognizer> makeDefaultRecognizer() {
    return std::make_unique<TesseractRecognizer>();
}

} // namespace ocr
