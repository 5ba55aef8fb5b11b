#include "TesseractRecognizer.h"

#include "common/Log.h"
#include "ocr/ChineseVariant.h"
#include "ocr/EngineThreads.h"
#include "ocr/GrayImage.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/LineText.h"
#include "ocr/PageBands.h"
#include "ocr/Scripts.h"
#include "ocr/TextPolarity.h"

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

// Below this confidence (the engine's, 0-100, per character) a text may be in another
// script than the model's: English reads Russian at 20-65 and Chinese, Japanese or Korean
// at 0-45, while English it reads at 85-97, code and terminals rarely below 50.
constexpr double kForeign = 60;
// Below this a line is read without full confidence: English reads English at 85-97.
constexpr double kDoubtful = 75;
// Lines this short say too little to go by.
constexpr int kMinCharacters = 4;
// Another model's reading replaces the first one when it is this much more confident.
constexpr double kBetterBy = 10;
// A second model for a script (Traditional after Simplified Chinese) is tried only when
// the first reads the text less confidently than this: each Chinese model reads its own
// text at 90-94 and the other's at 65-84.
constexpr double kConvincing = 88;
// A model is tried on a short piece of the first row, about this many times the row's height
// long: some ten Chinese characters or twenty Latin letters, which its own model reads well
// and the others badly, for a fifth of the cost of the whole row.
constexpr int kPieceRowHeights = 10;
// A model that reads such a piece in its own script at least this confidently is the one:
// the right one reads it at 82-96, any other's reading that passes for its own script (the
// Japanese model finds kana in Korean) comes out below 50.
constexpr double kPieceConvincing = 80;
// Prose read less confidently than this, taken together, may have accented letters the
// user's languages lack: English reads German at 80-93 and French at 83-94 (about 87 and
// 91 over a paragraph), clean English at 95-97.
constexpr double kSure = 94;
// The Latin-script languages whose models are tried for accented letters.
const QStringList kAccented = {QStringLiteral("deu"), QStringLiteral("fra")};

// A Chinese-speaking user whose region writes Traditional characters.
bool writesTraditionalChinese(const QLocale& locale) {
    return locale.language() == QLocale::Chinese &&
           (locale.script() == QLocale::TraditionalChineseScript ||
            locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
            locale.territory() == QLocale::Macau);
}

QString languageCode(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::C:
    case QLocale::AnyLanguage:
    case QLocale::English:
        return {};
    case QLocale::Chinese:
        return writesTraditionalChinese(locale) ? QStringLiteral("chi_tra")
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

// One word as the engine read it, its box in the padded image's pixels.
struct Word {
    cv::Rect box;
    QString text;
    double confidence = 0;
    bool gapBefore = true;
};

// One line as the engine read it.
struct Line {
    QString model; // the one that read it
    cv::Rect box;
    std::vector<Word> words;
    double confidence = 0; // per character
    int characters = 0;

    void measure() {
        double weighted = 0;
        characters = 0;
        for (const Word& word : words) {
            weighted += word.confidence * double(word.text.size());
            characters += int(word.text.size());
        }
        confidence = characters > 0 ? weighted / characters : 0;
    }
    QString text() const {
        std::vector<linetext::Word> parts;
        for (const Word& word : words)
            parts.push_back({word.text, word.gapBefore});
        return linetext::join(parts);
    }
};

// The text lines the engine read in the image it was last given, left to right, with
// the confidence of their words.
std::vector<Line> readLines(Engine& engine) {
    std::vector<Line> lines;
    const std::unique_ptr<tesseract::ResultIterator> result(engine.GetIterator());
    if (!result)
        return lines;
    // The plain left-to-right iterator: the engine's reading-order one goes back to the top
    // of the page for every line, so a screenful of text took minutes. Left to right is
    // the order of every script we read.
    tesseract::LTRResultIterator at(*result);
    at.Begin();
    Line line;
    auto endLine = [&] {
        line.measure();
        if (!line.words.empty())
            lines.push_back(std::move(line));
        line = Line();
    };
    do {
        if (at.Empty(tesseract::RIL_WORD))
            continue;
        int left = 0, top = 0, right = 0, bottom = 0;
        if (at.IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            endLine();
            at.BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
            line.box = cv::Rect(cv::Point(left, top), cv::Point(right, bottom));
        }
        const std::unique_ptr<char[]> utf8(at.GetUTF8Text(tesseract::RIL_WORD));
        const QString text = utf8 ? QString::fromUtf8(utf8.get()).trimmed() : QString();
        if (text.isEmpty())
            continue;
        at.BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom);
        line.words.push_back({cv::Rect(cv::Point(left, top), cv::Point(right, bottom)), text,
                              at.Confidence(tesseract::RIL_WORD),
                              line.words.empty() || at.BlanksBeforeWord() > 0});
    } while (at.Next(tesseract::RIL_WORD));
    endLine();
    return lines;
}

// How much of the narrower of a and b their horizontal overlap covers.
double horizontalOverlap(const cv::Rect& a, const cv::Rect& b) {
    const int overlap = std::min(a.br().x, b.br().x) - std::max(a.x, b.x);
    const int narrower = std::min(a.width, b.width);
    return narrower > 0 ? double(std::max(0, overlap)) / narrower : 0;
}

int letters(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
}

// Another model's reading of a line, with each of its words replaced by the first
// reading's word in the same place where that one was read with more confidence: an
// English name in a Russian sentence stays English.
Line merged(const Line& first, const Line& other) {
    Line line = other;
    line.words.clear();
    const Word* previous = nullptr; // the first reading's word that replaced the last one
    for (const Word& word : other.words) {
        const Word* same = nullptr;
        int matches = 0;
        for (const Word& candidate : first.words) {
            if (horizontalOverlap(candidate.box, word.box) > 0.6) {
                same = &candidate;
                ++matches;
            }
        }
        if (matches == 1 && letters(same->text) >= 2 &&
            same->confidence >= word.confidence + kBetterBy) {
            // The other model may have split the word in two.
            if (same == previous)
                continue;
            Word kept = *same;
            kept.gapBefore = word.gapBefore;
            line.words.push_back(kept);
            previous = same;
        } else {
            line.words.push_back(word);
            previous = nullptr;
        }
    }
    line.measure();
    return line;
}

// The confidence of lines taken together, per character; lines too short to tell count
// for nothing. Negative when no line says enough.
double confidenceOf(const std::vector<Line>& lines) {
    double weighted = 0;
    int characters = 0;
    for (const Line& line : lines) {
        if (line.characters < kMinCharacters)
            continue;
        weighted += line.confidence * line.characters;
        characters += line.characters;
    }
    return characters > 0 ? weighted / characters : -1;
}

QString textOf(const std::vector<Line>& lines) {
    QStringList texts;
    for (const Line& line : lines)
        texts << line.text();
    return texts.join(QLatin1Char('\n'));
}

bool isChinese(const QString& model) {
    return model.startsWith(QLatin1String("chi_"));
}

// Words of letters, as in running text rather than code or a terminal.
bool isProse(const Line& line) {
    int letters = 0, others = 0;
    for (const Word& word : line.words) {
        for (const QChar c : word.text)
            (c.isLetter() ? letters : others) += 1;
    }
    return line.words.size() >= 3 && letters >= 6 * others;
}

bool looksForeign(const Line& line) {
    return line.characters >= kMinCharacters && line.confidence < kForeign;
}

bool isDoubtful(const Line& line) {
    return line.characters >= kMinCharacters && line.confidence < kDoubtful;
}

// How much of b's height a overlaps.
double verticalOverlap(const cv::Rect& a, const cv::Rect& b) {
    const int overlap = std::min(a.br().y, b.br().y) - std::max(a.y, b.y);
    return b.height > 0 ? double(std::max(0, overlap)) / b.height : 0;
}

} // namespace

// The image being recognised and the engines that have read parts of it.
struct TesseractRecognizer::Reading {
    const cv::Mat& padded;
    std::vector<Engine*> used;
    QStringList probed; // the models tried on the first row

    explicit Reading(const cv::Mat& padded) : padded(padded) {}
    ~Reading() {
        for (Engine* engine : used)
            engine->Clear();
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // Gives engine the region as an image of its own. (The engine's own sub-rectangles
    // read garbage for any but the bottom part of an image: its network takes the lines
    // from the wrong rows.)
    void give(Engine& engine, const cv::Rect& region) { give(engine, padded(region)); }
    void give(Engine& engine, const cv::Mat& part) {
        engine.SetImage(part.data, part.cols, part.rows, 1, int(part.step));
        if (std::find(used.begin(), used.end(), &engine) == used.end())
            used.push_back(&engine);
    }

    // The lines engine reads in region, their boxes in the padded image; nothing when it
    // fails.
    std::vector<Line> read(Engine& engine, const cv::Rect& region) {
        return read(engine, padded(region), region.tl());
    }

    // The lines engine reads in image, their boxes moved by offset.
    std::vector<Line> read(Engine& engine, const cv::Mat& image, cv::Point offset) {
        give(engine, image);
        if (engine.Recognize(nullptr) != 0)
            return {};
        std::vector<Line> lines = readLines(engine);
        for (Line& line : lines) {
            line.box += offset;
            for (Word& word : line.words)
                word.box += offset;
        }
        return lines;
    }
};

// A part of the padded image, in its pixels.
struct TesseractRecognizer::Region {
    cv::Rect rect;
};

// Lines read by one model, and how confidently it read them.
struct TesseractRecognizer::Text {
    Text() = default;
    Text(QString model, std::vector<Line> read)
        : model(std::move(model)), lines(std::move(read)), confidence(confidenceOf(lines)) {}

    QString model;
    std::vector<Line> lines;
    double confidence = -1;
};

TesseractRecognizer::TesseractRecognizer(QString languages)
    : requested(std::move(languages)), variants(std::make_unique<ChineseVariantJudge>()) {}

TesseractRecognizer::~TesseractRecognizer() {
    for (auto& [name, engine] : models)
        engine->End();
    if (scriptDetection)
        scriptDetection->End();
}

QString TesseractRecognizer::languagesFor(const QLocale& locale, const QString& dataDirectory) {
    const QString own = languageCode(locale);
    if (!own.isEmpty() && own != QLatin1String("eng") &&
        QFileInfo(QDir(dataDirectory).filePath(own + QStringLiteral(".traineddata"))).isFile())
        return own + QStringLiteral("+eng");
    return QStringLiteral("eng");
}

QString TesseractRecognizer::languages() const {
    return started ? home : requested;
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
    models[languages] = std::move(first);
    home = languages;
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

tesseract::TessBaseAPI* TesseractRecognizer::model(const QString& languages) {
    auto found = models.find(languages);
    if (found != models.end())
        return found->second.get();
    QElapsedTimer timer;
    timer.start();
    // A model whose data is not installed stays missing for the life of the process.
    std::unique_ptr<Engine> engine = startEngine(languages);
    qCDebug(Log::ocr, "engine: %s %s in %.3fs", qUtf8Printable(languages),
            engine ? "started" : "not installed", timer.nsecsElapsed() / 1e9);
    return (models[languages] = std::move(engine)).get();
}

QString TesseractRecognizer::detectScript(Reading& reading, const Region& area) {
    const cv::Rect& region = area.rect;
    if (!scriptDetectionTried) {
        scriptDetectionTried = true;
        auto engine = std::make_unique<Engine>();
        // Script detection is the engine's older classifier, with data of its own.
        if (engine->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) == 0) {
            engine->SetPageSegMode(tesseract::PSM_OSD_ONLY);
            engine->SetVariable("debug_file", "/dev/null");
            // It decides after this many characters when it can, five times as many at most.
            engine->SetVariable("min_characters_to_try", "10");
            scriptDetection = std::move(engine);
        } else {
            qCWarning(Log::ocr, "engine: no script detection (is tesseract-ocr-osd installed?)");
        }
    }
    if (!scriptDetection)
        return {};
    reading.give(*scriptDetection, region);
    int orientation = 0;
    float orientationConfidence = 0, scriptConfidence = 0;
    const char* script = nullptr;
    const bool found = scriptDetection->DetectOrientationScript(
        &orientation, &orientationConfidence, &script, &scriptConfidence);
    return found && script ? QString::fromLatin1(script) : QString();
}

std::optional<TesseractRecognizer::Text>
TesseractRecognizer::bestReading(Reading& reading, const cv::Rect& region,
                                 const QStringList& candidates, std::optional<Text> best) {
    for (const QString& candidate : candidates) {
        if (best && best->confidence >= kConvincing)
            break;
        if (best && candidate == best->model)
            continue;
        Engine* engine = model(candidate);
        if (!engine)
            continue;
        Text other{candidate, reading.read(*engine, region)};
        qCDebug(Log::ocr, "engine: confidence %.0f with %s", other.confidence,
                qUtf8Printable(candidate));
        if (!best || other.confidence > best->confidence)
            best = std::move(other);
    }
    return best;
}

std::optional<TesseractRecognizer::Text> TesseractRecognizer::probe(Reading& reading,
                                                                    const QStringList& candidates,
                                                                    const cv::Rect& piece,
                                                                    const cv::Rect& sample) {
    QStringList queue = candidates;
    std::optional<Text> plausible;
    while (!queue.isEmpty()) {
        const QString candidate = queue.takeFirst();
        if (reading.probed.contains(candidate))
            continue;
        reading.probed << candidate;
        Engine* engine = model(candidate);
        if (!engine)
            continue;
        // Telling Simplified from Traditional Chinese takes more than a piece, so a Chinese
        // model reads the whole sample, and that reading is kept.
        const bool chinese = isChinese(candidate);
        Text text{candidate, reading.read(*engine, chinese ? sample : piece)};
        const QString read = textOf(text.lines);
        const bool own = scripts::inOwnScript(candidate, read);
        qCDebug(Log::ocr, "engine: %s reads the %s at %.0f%s", qUtf8Printable(candidate),
                chinese ? "sample" : "piece", text.confidence, own ? "" : ", not its script");
        // A Chinese model reads the other Chinese at 65-84; which of the two it is, is
        // decided next.
        if (own && text.confidence >= (chinese ? kForeign : kPieceConvincing))
            return text;
        if (own && text.confidence >= kForeign + kBetterBy &&
            (!plausible || text.confidence > plausible->confidence))
            plausible = std::move(text);
        // Han characters without kana, as the Japanese model saw them, are Chinese, and
        // their glyphs say which Chinese model reads them first.
        if (candidate == QLatin1String("jpn") && !own &&
            scripts::inOwnScript(QStringLiteral("chi_sim"), read)) {
            const QString drawn = chineseDrawn(reading, piece, text);
            for (qsizetype i = 0; i < queue.size(); ++i) {
                if (isChinese(queue[i])) {
                    if (!drawn.isEmpty())
                        queue[i] = drawn;
                    queue.move(i, 0);
                }
            }
        }
    }
    // None convinced: a piece of some text reads less well than a whole row.
    return plausible;
}

QStringList TesseractRecognizer::squareScriptModels(const QString& first) const {
    const QLocale locale = QLocale::system();
    const QString chinese =
        writesTraditionalChinese(locale) ? QStringLiteral("chi_tra") : QStringLiteral("chi_sim");
    // Cheapest first: Japanese reads a piece fastest and Chinese needs the whole sample.
    QStringList models{QStringLiteral("jpn"), QStringLiteral("kor"), chinese};
    QString preferred = first;
    if (preferred.isEmpty()) {
        if (locale.language() == QLocale::Japanese)
            preferred = QStringLiteral("jpn");
        else if (locale.language() == QLocale::Korean)
            preferred = QStringLiteral("kor");
        else if (locale.language() == QLocale::Chinese)
            preferred = chinese;
    }
    if (isChinese(preferred))
        preferred = chinese;
    if (models.removeAll(preferred) > 0)
        models.prepend(preferred);
    return models;
}

QString TesseractRecognizer::chineseDrawn(const Reading& reading, const cv::Rect& region,
                                          const Text& text) {
    std::vector<ChineseVariantJudge::Character> characters;
    for (const Line& line : text.lines) {
        for (const Word& word : line.words) {
            // Spread evenly over the word: the engine's boxes for single characters are
            // no closer.
            const QList<uint> codes = word.text.toUcs4();
            for (qsizetype i = 0; i < codes.size(); ++i) {
                const int x = word.box.x + int((double(i) + 0.5) * word.box.width / codes.size());
                characters.push_back(
                    {codes[i], cv::Point(x, word.box.y + word.box.height / 2) - region.tl()});
            }
        }
    }
    switch (variants->judge(reading.padded(region), characters)) {
    case ChineseVariantJudge::Variant::Simplified:
        return QStringLiteral("chi_sim");
    case ChineseVariantJudge::Variant::Traditional:
        return QStringLiteral("chi_tra");
    case ChineseVariantJudge::Variant::Unknown:
        break;
    }
    return {};
}

std::optional<TesseractRecognizer::Text>
TesseractRecognizer::readChinese(Reading& reading, const cv::Rect& sample, Text first) {
    const QString other = first.model == QLatin1String("chi_sim") ? QStringLiteral("chi_tra")
                                                                  : QStringLiteral("chi_sim");
    const QStringList japanese{QStringLiteral("jpn")};
    // Both models read the other form's characters confidently as their own; the glyphs on
    // the page tell which they are. Japanese last, for a text whose first characters had no
    // kana.
    const QString drawn = chineseDrawn(reading, sample, first);
    qCDebug(Log::ocr, "engine: the glyphs look like %s",
            drawn.isEmpty() ? "either Chinese" : qUtf8Printable(drawn));
    if (drawn.isEmpty())
        return bestReading(reading, sample, {other, QStringLiteral("jpn")}, std::move(first));
    Engine* engine = drawn == other ? model(other) : nullptr;
    if (!engine)
        return bestReading(reading, sample, japanese, std::move(first));
    Text second{other, reading.read(*engine, sample)};
    qCDebug(Log::ocr, "engine: %s reads the sample at %.0f", qUtf8Printable(other),
            second.confidence);
    // Judged again on the second reading; when the two judgements disagree, the more
    // confident reading stands.
    const bool kept = chineseDrawn(reading, sample, second) == first.model &&
                      first.confidence >= second.confidence;
    return bestReading(reading, sample, japanese, kept ? std::move(first) : std::move(second));
}

bool TesseractRecognizer::readInOtherScript(Reading& reading, const Region& area, Text& text,
                                            std::optional<QString> detected) {
    const QString script = detected ? *detected : detectScript(reading, area);
    const cv::Rect& region = area.rect;
    QStringList candidates =
        script == QLatin1String("Latin")
            ? QStringList{home}
            : scripts::modelsFor(script, writesTraditionalChinese(QLocale::system()));
    candidates.removeAll(text.model);
    qCDebug(Log::ocr, "engine: script %s, confidence %.0f with %s", qUtf8Printable(script),
            text.confidence, qUtf8Printable(text.model));
    std::optional<Text> best = bestReading(reading, region, candidates, std::nullopt);
    if (!best || best->confidence < text.confidence + kBetterBy)
        return false;
    text = std::move(*best);
    return true;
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
    Reading reading(padded);

    // The first row is read with the user's own languages; when it makes no sense in them,
    // the models for other scripts are tried on a piece of it and the first that reads it
    // convincingly, in its own script, takes over. The rest is then read once, with the
    // right model. (Starting from the last image's model instead let a Chinese model,
    // which reads Latin letters confidently, keep reading English.) Rows that look like
    // Chinese, Japanese or Korean skip the user's languages.
    const cv::Mat content = padded(page.content);
    const std::vector<cv::Range> rows = bands::inkRows(content);
    const int cut = bands::sampleCut(rows);
    const cv::Rect whole(0, 0, padded.cols, padded.rows);
    const cv::Rect sample = cut > 0 ? cv::Rect(0, 0, padded.cols, page.content.y + cut) : whole;
    cv::Rect piece = whole;
    int end = padded.cols;
    if (!rows.empty()) {
        end = page.content.x + bands::pieceEnd(content, rows[0], kPieceRowHeights);
        const int bottom =
            rows.size() > 1 ? page.content.y + (rows[0].end + rows[1].start) / 2 : padded.rows;
        piece = whole & cv::Rect(0, 0, end + kMargin, bottom);
    }

    std::optional<Text> found;
    if (!rows.empty() && bands::looksLikeSquareScript(content, rows[0])) {
        // Korean by the look of its letters goes first; the others are still tried after it
        // when it does not read the row.
        const bool hangul = bands::looksLikeHangul(content, rows[0]);
        found = probe(reading, squareScriptModels(hangul ? QStringLiteral("kor") : QString()),
                      piece, sample);
    }
    Text text;
    if (!found) {
        Engine* first = model(home);
        if (!first) {
            result.error = QStringLiteral("Tesseract could not start %1").arg(home);
            return result;
        }
        text = Text{home, reading.read(*first, sample)};
        if (text.confidence >= 0 && text.confidence < kForeign) {
            // Cyrillic looks like Latin to the eye and to script detection's first glance;
            // its one model is the cheapest to try.
            found = probe(reading, {QStringLiteral("rus")}, piece, sample);
            if (!found) {
                const QString script = detectScript(reading, {sample});
                const QStringList models = scripts::modelsFor(script, false);
                // Script detection tells Chinese, Japanese and Korean from the rest, but not
                // reliably from one another on a row or two: it only says which to try first.
                if (!models.isEmpty() && models.first() != QLatin1String("rus"))
                    found = probe(reading, squareScriptModels(models.first()), piece, sample);
                if (!found)
                    readInOtherScript(reading, {sample}, text, script);
            }
        }
    }
    bool readWhole = cut == 0;
    if (found && isChinese(found->model)) {
        text = *readChinese(reading, sample, std::move(*found));
    } else if (found && rows.size() == 1 && end < page.content.br().x && found->lines.size() == 1 &&
               found->model != QLatin1String("jpn")) {
        // One row: the piece's reading stands, and the model reads only what follows it,
        // with a margin of its own. (Not Japanese: written without spaces, its piece may
        // end inside a character, and the two readings would not join.)
        // The piece's image goes a margin past its end, so its last word may hold a part
        // of the next one: from the first word reaching past the end on, all is read again.
        Line line = found->lines[0];
        const auto past = std::find_if(line.words.begin(), line.words.end(),
                                       [end](const Word& word) { return word.box.br().x > end; });
        int from = end;
        for (auto word = past; word != line.words.end(); ++word)
            from = std::min(from, word->box.x);
        line.words.erase(past, line.words.end());
        const int width = padded.cols - from;
        cv::Mat rest(padded.rows, kMargin + width, padded.type(), cv::Scalar(255));
        padded(cv::Rect(from, 0, width, padded.rows))
            .copyTo(rest(cv::Rect(kMargin, 0, width, padded.rows)));
        std::vector<Line> after =
            reading.read(*model(found->model), rest, cv::Point(from - kMargin, 0));
        for (Line& part : after) {
            if (part.words.empty())
                continue;
            // The piece ends in the widest blank past its length, a space between words
            // unless the row has none there.
            const int left = line.words.empty() ? from : line.words.back().box.br().x;
            part.words.front().gapBefore = part.words.front().box.x - left >= rows[0].size() / 4;
            line.words.insert(line.words.end(), part.words.begin(), part.words.end());
            line.box = line.box | part.box;
        }
        line.measure();
        // Read first with the user's languages, the row keeps the words they read better:
        // an English name in a Russian sentence.
        if (text.model == home && text.lines.size() == 1)
            line = merged(text.lines[0], line);
        std::vector<Line> joined;
        if (!line.words.empty())
            joined.push_back(std::move(line));
        text = Text{found->model, std::move(joined)};
        readWhole = true;
    } else if (found) {
        // The piece has told the script: its model reads everything at once.
        text = Text{found->model, reading.read(*model(found->model), whole)};
        readWhole = true;
    }
    QString current = text.model;
    for (Line& line : text.lines)
        line.model = current;
    std::vector<Line> lines = std::move(text.lines);
    if (!readWhole) {
        std::vector<Line> rest = reading.read(
            *model(current), whole & cv::Rect(0, sample.height, padded.cols, padded.rows));
        for (Line& line : rest)
            line.model = current;
        lines.insert(lines.end(), std::make_move_iterator(rest.begin()),
                     std::make_move_iterator(rest.end()));
    }

    // Lines that still make no sense (a Russian paragraph in an English window, say) are
    // read again with the model for their script, word by word the more confident reading.
    // Once some do, so are the lines read without full confidence around them: a line of
    // the same paragraph may have come out at a little above kForeign.
    cv::Rect foreign;
    std::vector<Line> doubtful;
    int characters = 0, unsureCharacters = 0;
    for (const Line& line : lines) {
        characters += line.characters;
        if (looksForeign(line))
            unsureCharacters += line.characters;
        if (isDoubtful(line)) {
            foreign = foreign.area() > 0 ? (foreign | line.box) : line.box;
            doubtful.push_back(line);
        }
    }
    // A line or two of code or terminal output the user's languages are unsure of is not
    // worth a script detection; a paragraph is.
    if (unsureCharacters > 0 && unsureCharacters * 5 >= characters) {
        const cv::Rect region =
            whole & cv::Rect(0, foreign.y - kMargin, padded.cols, foreign.height + 2 * kMargin);
        Text other{current, doubtful};
        if (readInOtherScript(reading, {region}, other)) {
            for (Line& line : other.lines)
                line.model = other.model;
            int replaced = 0;
            for (Line& line : lines) {
                if (!isDoubtful(line))
                    continue;
                for (const Line& better : other.lines) {
                    if (verticalOverlap(better.box, line.box) > 0.5 &&
                        better.confidence >= line.confidence + kBetterBy) {
                        line = merged(line, better);
                        ++replaced;
                        break;
                    }
                }
            }
            if (2 * replaced > int(lines.size()))
                current = other.model;
        }
    }

    // Accented Latin letters: prose the user's languages read without full confidence is
    // read again with the other Latin languages' models, word by word the more confident.
    QStringList accented;
    for (const QString& language : kAccented) {
        if (!home.split(QLatin1Char('+')).contains(language))
            accented << language;
    }
    cv::Rect prose;
    int proseCharacters = 0;
    double proseWeighted = 0;
    for (const Line& line : lines) {
        if (line.model == home && !looksForeign(line) && isProse(line)) {
            prose = prose.area() > 0 ? (prose | line.box) : line.box;
            proseCharacters += line.characters;
            proseWeighted += line.confidence * line.characters;
        }
    }
    // Mostly prose, and not all of it read surely.
    if (proseCharacters * 2 < characters || proseWeighted >= kSure * proseCharacters)
        prose = cv::Rect();
    Engine* other = prose.area() > 0 && !accented.isEmpty() ? model(accented.join('+')) : nullptr;
    if (other) {
        const std::vector<Line> again =
            reading.read(*other, whole & cv::Rect(0, prose.y - kMargin, padded.cols,
                                                  prose.height + 2 * kMargin));
        for (Line& line : lines) {
            if (line.model != home || looksForeign(line) || !isProse(line))
                continue;
            for (const Line& better : again) {
                if (verticalOverlap(better.box, line.box) > 0.5 &&
                    better.confidence > line.confidence) {
                    line = merged(line, better);
                    line.model = accented.join('+');
                    break;
                }
            }
        }
    }

    const cv::Size size = page.content.size();
    for (const Line& line : lines) {
        const double x0 = std::clamp(line.box.x - kMargin, 0, size.width);
        const double x1 = std::clamp(line.box.br().x - kMargin, 0, size.width);
        const double y0 = std::clamp(line.box.y - kMargin, 0, size.height);
        const double y1 = std::clamp(line.box.br().y - kMargin, 0, size.height);
        const double w = size.width;
        const double h = size.height;
        result.observations.push_back(
            {QRectF(x0 / w, 1.0 - y1 / h, (x1 - x0) / w, (y1 - y0) / h), {line.text()}});
    }
    qCDebug(Log::ocr, "engine: %zu line(s) with %s%s, %d panel(s) turned over",
            result.observations.size(), qUtf8Printable(current),
            page.inverted ? ", dark page inverted" : "", page.panels);
    return result;
}

std::unique_ptr<TextRecognizer> makeDefaultRecognizer() {
    return std::make_unique<TesseractRecognizer>();
}

} // namespace ocr
