// SPDX-License-Identifier: Apache-2.0
#include "PageReader.h"

#include "common/Log.h"
#include "common/LogFormat.h"
#include "ocr/ChineseVariant.h"
#include "ocr/LocaleLanguages.h"
#include "ocr/Scripts.h"
#include "ocr/TesseractModels.h"

#include <QLocale>
#include <algorithm>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace ocr {

namespace {

using Engine = tesseract::TessBaseAPI;
using engine::kBetterBy;
using engine::kForeign;
using engine::Line;
using engine::Text;
using engine::Word;

// A second model for a script (Traditional after Simplified Chinese) is tried only when
// the first reads the text less confidently than this: each Chinese model reads its own
// text at 90-94 and the other's at 65-84.
constexpr double kConvincing = 88;
// A model that reads a piece of the first row in its own script at least this confidently
// is the one: the right one reads it at 82-96, any other's reading that passes for its own
// script (the Japanese model finds kana in Korean) comes out below 50.
constexpr double kPieceConvincing = 80;

} // namespace

PageReader::PageReader(TesseractModels& models, ChineseVariantJudge& variants,
                       const cv::Mat& padded, const std::atomic<bool>* stop)
    : models(models), variants(variants), padded(padded), stop(stop) {}

PageReader::~PageReader() {
    for (Engine* engine : used)
        engine->Clear();
}

void PageReader::give(Engine& engine, const cv::Rect& region) {
    give(engine, padded(region));
}

void PageReader::give(Engine& engine, const cv::Mat& part) {
    engine.SetImage(part.data, part.cols, part.rows, 1, int(part.step));
    if (std::find(used.begin(), used.end(), &engine) == used.end())
        used.push_back(&engine);
}

std::vector<Line> PageReader::read(Engine& engine, const cv::Rect& region) {
    return read(engine, padded(region), region.tl());
}

std::vector<Line> PageReader::read(Engine& engine, const cv::Mat& image, cv::Point offset) {
    give(engine, image);
    return recognize(engine, image, offset);
}

std::vector<Line> PageReader::readApart(Engine& engine, const cv::Rect& region) const {
    const cv::Mat image = padded(region);
    engine.SetImage(image.data, image.cols, image.rows, 1, int(image.step));
    std::vector<Line> lines = recognize(engine, image, region.tl());
    engine.Clear();
    return lines;
}

// Touches nothing but engine, which holds the image already: two engines run it side by
// side.
std::vector<Line> PageReader::recognize(Engine& engine, const cv::Mat& image,
                                        cv::Point offset) const {
    const double start = Log::now();
    // The engine asks between words whether to go on.
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = [](void* flag, int) {
        return static_cast<const std::atomic<bool>*>(flag)->load();
    };
    monitor.cancel_this = const_cast<std::atomic<bool>*>(stop);
    if (engine.Recognize(stop ? &monitor : nullptr) != 0)
        return {};
    if (stop && stop->load())
        return {};
    std::vector<Line> lines = engine::readLines(engine);
    qCDebug(Log::ocr, "engine: %s read %dx%d in %ss", engine.GetInitLanguagesAsString(), image.cols,
            image.rows, Log::seconds(Log::now() - start).constData());
    for (Line& line : lines) {
        line.box += offset;
        for (Word& word : line.words)
            word.box += offset;
    }
    return lines;
}

QString PageReader::detectScript(const cv::Rect& region) {
    Engine* detection = models.scriptDetection();
    if (!detection)
        return {};
    give(*detection, region);
    int orientation = 0;
    float orientationConfidence = 0, scriptConfidence = 0;
    const char* script = nullptr;
    const bool found = detection->DetectOrientationScript(&orientation, &orientationConfidence,
                                                          &script, &scriptConfidence);
    return found && script ? QString::fromLatin1(script) : QString();
}

std::optional<Text> PageReader::bestReading(const cv::Rect& region, const QStringList& candidates,
                                            std::optional<Text> best) {
    for (const QString& candidate : candidates) {
        if (best && best->confidence >= kConvincing)
            break;
        if (best && candidate == best->model)
            continue;
        Engine* engine = models.model(candidate);
        if (!engine)
            continue;
        Text other{candidate, read(*engine, region)};
        qCDebug(Log::ocr, "engine: confidence %.0f with %s", other.confidence,
                qUtf8Printable(candidate));
        if (!best || other.confidence > best->confidence)
            best = std::move(other);
    }
    return best;
}

// While this candidate starts, the one likely to be tried after it starts on another core:
// after Japanese, Chinese, which the Japanese model's reading of Han characters without
// kana puts next. A Chinese model's reading is most often the last word, and a candidate
// that runs already reads in a fraction of another's start.
void PageReader::startNextAside(const QString& candidate, const QStringList& queue) {
    if (scripts::isChinese(candidate) || models.hasStarted(candidate))
        return;
    const auto untried = [this](const QString& model) { return !probed.contains(model); };
    auto next = queue.cend();
    if (candidate == QLatin1String("jpn"))
        next = std::find_if(queue.cbegin(), queue.cend(), [&](const QString& model) {
            return untried(model) && scripts::isChinese(model);
        });
    if (next == queue.cend())
        next = std::find_if(queue.cbegin(), queue.cend(), untried);
    if (next != queue.cend())
        models.startAside(*next);
}

std::optional<Text> PageReader::probe(const QStringList& candidates, const cv::Rect& piece,
                                      const cv::Rect& sample) {
    QStringList queue = candidates;
    std::optional<Text> plausible;
    while (!queue.isEmpty()) {
        const QString candidate = queue.takeFirst();
        if (probed.contains(candidate))
            continue;
        probed << candidate;
        startNextAside(candidate, queue);
        Engine* engine = models.model(candidate);
        if (!engine)
            continue;
        // Telling Simplified from Traditional Chinese takes more than a piece, so a Chinese
        // model reads the whole sample, and that reading is kept.
        const bool chinese = scripts::isChinese(candidate);
        Text text{candidate, read(*engine, chinese ? sample : piece)};
        const QString reading = engine::textOf(text.lines);
        const bool own = scripts::inOwnScript(candidate, reading);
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
            scripts::inOwnScript(QStringLiteral("chi_sim"), reading)) {
            const QString drawn = chineseDrawn(piece, text);
            for (qsizetype i = 0; i < queue.size(); ++i) {
                if (scripts::isChinese(queue[i])) {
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

QStringList PageReader::squareScriptModels(const QString& first) const {
    const QLocale locale = QLocale::system();
    const QString chinese = languages::writesTraditionalChinese(locale) ? QStringLiteral("chi_tra")
                                                                        : QStringLiteral("chi_sim");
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
    if (scripts::isChinese(preferred))
        preferred = chinese;
    if (models.removeAll(preferred) > 0)
        models.prepend(preferred);
    return models;
}

QString PageReader::chineseDrawn(const cv::Rect& region, const Text& text) {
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
    switch (variants.judge(padded(region), characters)) {
    case ChineseVariantJudge::Variant::Simplified:
        return QStringLiteral("chi_sim");
    case ChineseVariantJudge::Variant::Traditional:
        return QStringLiteral("chi_tra");
    case ChineseVariantJudge::Variant::Unknown:
        break;
    }
    return {};
}

std::optional<Text> PageReader::readChinese(const cv::Rect& sample, Text first) {
    const QString other = first.model == QLatin1String("chi_sim") ? QStringLiteral("chi_tra")
                                                                  : QStringLiteral("chi_sim");
    const QStringList japanese{QStringLiteral("jpn")};
    // Both models read the other form's characters confidently as their own; the glyphs on
    // the page tell which they are. Japanese last, for a text whose first characters had no
    // kana.
    const QString drawn = chineseDrawn(sample, first);
    qCDebug(Log::ocr, "engine: the glyphs look like %s",
            drawn.isEmpty() ? "either Chinese" : qUtf8Printable(drawn));
    if (drawn.isEmpty())
        return bestReading(sample, {other, QStringLiteral("jpn")}, std::move(first));
    Engine* engine = drawn == other ? models.model(other) : nullptr;
    if (!engine)
        return bestReading(sample, japanese, std::move(first));
    Text second{other, read(*engine, sample)};
    qCDebug(Log::ocr, "engine: %s reads the sample at %.0f", qUtf8Printable(other),
            second.confidence);
    // Judged again on the second reading; when the two judgements disagree, the more
    // confident reading stands.
    const bool kept =
        chineseDrawn(sample, second) == first.model && first.confidence >= second.confidence;
    return bestReading(sample, japanese, kept ? std::move(first) : std::move(second));
}

bool PageReader::readInOtherScript(const cv::Rect& region, Text& text,
                                   std::optional<QString> detected) {
    const QString script = detected ? *detected : detectScript(region);
    QStringList candidates =
        script == QLatin1String("Latin")
            ? QStringList{models.languages()}
            : scripts::modelsFor(script, languages::writesTraditionalChinese(QLocale::system()));
    candidates.removeAll(text.model);
    qCDebug(Log::ocr, "engine: script %s, confidence %.0f with %s", qUtf8Printable(script),
            text.confidence, qUtf8Printable(text.model));
    std::optional<Text> best = bestReading(region, candidates, std::nullopt);
    if (!best || best->confidence < text.confidence + kBetterBy)
        return false;
    text = std::move(*best);
    return true;
}

} // namespace ocr
