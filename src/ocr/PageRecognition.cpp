// SPDX-License-Identifier: Apache-2.0
#include "PageRecognition.h"

#include "common/Log.h"
#include "ocr/AccentedProse.h"
#include "ocr/Furniture.h"
#include "ocr/GrayImage.h"
#include "ocr/Headings.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/LineScriptChoice.h"
#include "ocr/LocaleLanguages.h"
#include "ocr/PageBands.h"
#include "ocr/Scripts.h"
#include "ocr/SecondLook.h"
#include "ocr/TesseractModels.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <map>
#include <tesseract/baseapi.h>

namespace ocr {

namespace {

using engine::kForeign;
using engine::Line;
using engine::Text;
using engine::Word;

// Tesseract misreads glyphs that touch the image's edge, and a selection dragged tightly
// around some text often cuts right along it: recognise with a margin of background.
constexpr int kMargin = 16;

// Smallest panel (button, bar, highlighted row) whose polarity is set right on its own, in
// pixels of the prepared image: a 20-pixel button of a 1x screen once it is doubled, or
// one of a larger capture that was not.
constexpr int kPanelSize = 20;

// A model is tried on a short piece of the first row, about this many times the row's height
// long: some ten Chinese characters or twenty Latin letters, which its own model reads well
// and the others badly, for a fifth of the cost of the whole row.
constexpr int kPieceRowHeights = 10;

// The user's languages read a piece of a row at least this surely, as this many letters or
// more: the row is theirs, whatever the look of its letters.
constexpr double kHomeConvincing = 80;
constexpr int kHomeLetters = 3;

} // namespace

// The engine's own remedy for light text is to run every line it is unsure of a second
// time inverted, which doubles the cost of light-on-dark text and still reads a dark
// button's edges as bars; turning the image (or the panel) over first is cheaper and
// reads better. The engine keeps its retry for what remains.
std::optional<polarity::Page> PageRecognition::prepare(const QImage& image) {
    const cv::Mat gray = gray::fromImage(image, kMaxRecognitionPixels);
    if (gray.empty())
        return std::nullopt;
    return polarity::darkOnLight(gray, kPanelSize, kMargin);
}

PageRecognition::PageRecognition(TesseractModels& models, ChineseVariantJudge& variants,
                                 polarity::Page prepared, const std::atomic<bool>* stop)
    : models(models), page(std::move(prepared)), padded(page.pixels), content(padded(page.content)),
      whole(0, 0, padded.cols, padded.rows), home(models.languages()),
      reader(models, variants, padded, stop) {}

RecognitionResult PageRecognition::run() {
    RecognitionResult result;
    setHeadingsApart();
    cutSample();
    if (std::optional<QString> error = chooseModel()) {
        result.error = std::move(error);
        return result;
    }
    applyModel();
    readRest();
    chooseLineScripts();
    reReadAccentedProse();
    readUnreadInk();
    readHeadings();
    stripFurniture();
    result.observations = observations();
    measureInk(result);
    qCDebug(Log::ocr, "engine: %zu line(s) with %s%s, %d panel(s) turned over",
            result.observations.size(), qUtf8Printable(current),
            page.inverted ? ", dark page inverted" : "", page.panels);
    return result;
}

// A large heading beside lines of small text is set apart (its place left blank) before the
// page is read, so that the small lines read as lines of their own.
void PageRecognition::setHeadingsApart() {
    for (const cv::Rect& box : headings::besideLines(content)) {
        const cv::Rect inPage = box + page.content.tl();
        headings.push_back({inPage, page.pixels(inPage).clone()});
        page.pixels(inPage).setTo(cv::Scalar::all(page.background));
    }
}

// Each heading set apart is read alone, and goes at the head of the first small line beside
// it (after it, for a heading to the line's right), as a person reads it.
void PageRecognition::readHeadings() {
    tesseract::TessBaseAPI* engine = headings.empty() ? nullptr : models.model(current);
    for (const Apart& heading : headings) {
        const cv::Rect& box = heading.box;
        // The page as it was, for the measure of the ink read.
        heading.pixels.copyTo(page.pixels(box));
        if (!engine)
            continue;
        cv::Mat alone(box.height + 2 * kMargin, box.width + 2 * kMargin, CV_8U,
                      cv::Scalar::all(page.background));
        heading.pixels.copyTo(alone(cv::Rect(kMargin, kMargin, box.width, box.height)));
        Line read;
        read.model = current;
        for (const Line& line : reader.read(*engine, alone, box.tl() - cv::Point(kMargin, kMargin)))
            read.words.insert(read.words.end(), line.words.begin(), line.words.end());
        if (read.words.empty())
            continue;
        read.box = box;
        // The topmost line whose middle lies within the heading's height, left or right of it.
        auto besideIt = [&](const Line& line) {
            const int middle = line.box.y + line.box.height / 2;
            return middle >= box.y && middle < box.br().y &&
                   (line.box.x >= box.br().x || line.box.br().x <= box.x);
        };
        auto beside = lines.end();
        for (auto line = lines.begin(); line != lines.end(); ++line) {
            if (besideIt(*line) && (beside == lines.end() || line->box.y < beside->box.y))
                beside = line;
        }
        if (beside == lines.end()) {
            read.measure();
            lines.push_back(std::move(read));
            continue;
        }
        std::vector<Word>& words = beside->words;
        const bool first = beside->box.x >= box.br().x;
        words.front().gapBefore = true;
        read.words.front().gapBefore = true;
        words.insert(first ? words.begin() : words.end(), read.words.begin(), read.words.end());
        beside->box |= box;
        beside->measure();
    }
}

// The first row is read on its own (the sample) before the rest, so that the model for
// the page can be chosen on it; a short piece of it is what other models are tried on.
void PageRecognition::cutSample() {
    rows = bands::inkRows(content);
    cut = bands::sampleCut(rows);
    sample = cut > 0 ? cv::Rect(0, 0, padded.cols, page.content.y + cut) : whole;
    piece = whole;
    end = padded.cols;
    if (!rows.empty()) {
        end = page.content.x + bands::pieceEnd(content, rows[0], kPieceRowHeights);
        const int bottom =
            rows.size() > 1 ? page.content.y + (rows[0].end + rows[1].start) / 2 : padded.rows;
        piece = whole & cv::Rect(0, 0, end + kMargin, bottom);
    }
}

// The first row is read with the user's own languages; when it makes no sense in them,
// the models for other scripts are tried on a piece of it and the first that reads it
// convincingly, in its own script, takes over. The rest is then read once, with the
// right model. (Starting from the last image's model instead let a Chinese model,
// which reads Latin letters confidently, keep reading English.) Rows that look like
// Chinese, Japanese or Korean skip the user's languages.
std::optional<QString> PageRecognition::chooseModel() {
    if (!rows.empty() && bands::looksLikeSquareScript(content, rows[0]) && !homeReadsPiece()) {
        // Korean by the look of its letters goes first; the others are still tried after it
        // when it does not read the row.
        const bool hangul = bands::looksLikeHangul(content, rows[0]);
        found = reader.probe(reader.squareScriptModels(hangul ? QStringLiteral("kor") : QString()),
                             piece, sample);
    }
    if (found)
        return std::nullopt;
    tesseract::TessBaseAPI* first = models.model(home);
    if (!first)
        return QStringLiteral("Tesseract could not start %1").arg(home);
    readRestAside();
    text = Text{home, reader.read(*first, sample)};
    if (text.confidence >= 0 && text.confidence < kForeign) {
        // The second engine would read on in languages the page may not be in, beside the
        // other scripts' trials.
        if (shared)
            shared->holdAside();
        tryOtherScripts();
    }
    // Accented prose: the model likely to read it again starts on another core while the
    // rest of the page is read, rather than after it.
    if (!found && AccentedProse::mayReadAgain(text.lines))
        models.startAside(AccentedProse::likelyModel(text.lines, home));
    return std::nullopt;
}

// Digits and capitals stand as tall as the row, as Han characters do, and a row rich in them
// can look square ("Storage used: 41.2 GB of 128 GB"). The user's languages read a piece of
// it first: a tenth of the cost of trying three models of square scripts on it.
bool PageRecognition::homeReadsPiece() {
    tesseract::TessBaseAPI* engine = models.model(home);
    if (!engine)
        return false;
    const Text text{home, reader.read(*engine, piece)};
    int letters = 0;
    for (const QChar c : engine::textOf(text.lines))
        letters += c.isLetter() ? 1 : 0;
    // A stroke or two of a Han character read as a dash or a bar is no word.
    const bool convincing = text.confidence >= kHomeConvincing && letters >= kHomeLetters;
    qCDebug(Log::ocr, "engine: %s reads the square-looking piece at %.0f%s", qUtf8Printable(home),
            text.confidence, convincing ? "" : ", not convincingly");
    return convincing;
}

// The user's languages make no sense of the sample: the other scripts' models try it.
void PageRecognition::tryOtherScripts() {
    // Cyrillic looks like Latin to the eye and to script detection's first glance; its one
    // model is the cheapest to try. Script detection, asked next when it does not read the
    // row, starts meanwhile.
    models.startScriptDetectionAside();
    found = reader.probe({QStringLiteral("rus")}, piece, sample);
    if (found)
        return;
    // Neither the user's letters nor Cyrillic: most often Chinese, Japanese or Korean (kana
    // of few strokes do not look square). The likeliest of their models starts while
    // script detection looks.
    models.startAside(reader.squareScriptModels(QString()).first());
    const QString script = reader.detectScript(sample);
    const QStringList candidates = scripts::modelsFor(script, false);
    // Script detection tells Chinese, Japanese and Korean from the rest, but not reliably
    // from one another on a row or two: it only says which to try first.
    if (!candidates.isEmpty() && candidates.first() != QLatin1String("rus"))
        found = reader.probe(reader.squareScriptModels(candidates.first()), piece, sample);
    if (!found)
        reader.readInOtherScript(sample, text, script);
}

// The chosen model reads what its trial did not: Chinese is settled between its two forms
// on the sample, a single row is finished from where the piece ended, and any other page is
// read whole at once.
void PageRecognition::applyModel() {
    readWhole = cut == 0;
    if (found && scripts::isChinese(found->model)) {
        text = *reader.readChinese(sample, std::move(*found));
    } else if (found && rows.size() == 1 && end < page.content.br().x && found->lines.size() == 1 &&
               found->model != QLatin1String("jpn")) {
        continueRow();
        readWhole = true;
    } else if (found) {
        // The piece has told the script: its model reads everything at once.
        text = Text{found->model, reader.read(*models.model(found->model), whole)};
        readWhole = true;
    }
}

// One row: the piece's reading stands, and the model reads only what follows it, with a
// margin of its own. (Not Japanese: written without spaces, its piece may end inside a
// character, and the two readings would not join.) The piece's image goes a margin past
// its end, so its last word may hold a part of the next one: from the first word reaching
// past the end on, all is read again.
void PageRecognition::continueRow() {
    Line line = found->lines[0];
    const auto past = std::find_if(line.words.begin(), line.words.end(),
                                   [this](const Word& word) { return word.box.br().x > end; });
    int from = end;
    for (auto word = past; word != line.words.end(); ++word)
        from = std::min(from, word->box.x);
    line.words.erase(past, line.words.end());
    const int width = padded.cols - from;
    cv::Mat rest(padded.rows, kMargin + width, padded.type(), cv::Scalar(255));
    padded(cv::Rect(from, 0, width, padded.rows))
        .copyTo(rest(cv::Rect(kMargin, 0, width, padded.rows)));
    std::vector<Line> after =
        reader.read(*models.model(found->model), rest, cv::Point(from - kMargin, 0));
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
        line = engine::merged(text.lines[0], line);
    std::vector<Line> joined;
    if (!line.words.empty())
        joined.push_back(std::move(line));
    text = Text{found->model, std::move(joined)};
}

// Most pages are read with the user's languages: while one engine reads the sample with
// them, a second one (where there is a second core) reads the rest of the page with the
// same languages, shared with the first once it is free. Its reading stands when the sample
// keeps them; it is the same as reading the rest afterwards, only sooner.
void PageRecognition::readRestAside() {
    if (cut == 0)
        return;
    // With many rows, the rest is cut in two near its middle: the second engine reads the
    // upper part, the first the lower one after the sample (and the upper one too, when
    // the second has not started by then). Only then is a second engine worth starting for
    // this page: with the rest in one piece, the first engine is about done with the
    // sample when the second has started.
    const int split = bands::restCut(rows);
    std::shared_future<tesseract::TessBaseAPI*> second = models.helper(home, split > 0);
    if (!second.valid())
        return;
    const cv::Rect rest = restOfPage();
    std::vector<cv::Rect> pieces;
    if (split > 0) {
        const int at = page.content.y + split;
        pieces.emplace_back(0, rest.y, padded.cols, at - rest.y);
        pieces.emplace_back(0, at, padded.cols, rest.br().y - at);
    } else {
        pieces.push_back(rest);
    }
    shared = std::make_unique<SharedRest>(reader, std::move(pieces));
    shared->begin(std::move(second));
}

cv::Rect PageRecognition::restOfPage() const {
    return whole & cv::Rect(0, sample.height, padded.cols, padded.rows);
}

// The model that read the sample reads the page below it, unless the whole page has been
// read already.
void PageRecognition::readRest() {
    current = text.model;
    for (Line& line : text.lines)
        line.model = current;
    lines = std::move(text.lines);
    if (readWhole)
        return;
    // The reading begun beside the sample's is the one this would be: the sample's engine
    // shares what is left of it.
    std::vector<Line> rest;
    if (current == home && shared) {
        rest = shared->finish(*models.model(home));
    } else {
        if (shared)
            shared->stop();
        rest = reader.read(*models.model(current), restOfPage());
        // The page changes after this (headings go back): the piece in hand ends first.
        shared.reset();
    }
    for (Line& line : rest)
        line.model = current;
    lines.insert(lines.end(), std::make_move_iterator(rest.begin()),
                 std::make_move_iterator(rest.end()));
}

// Lines the page's model read unsurely or outside its script are read again by the models
// of the scripts they look like, line by line.
void PageRecognition::chooseLineScripts() {
    for (const Line& line : lines)
        characters += line.characters;
    const QString chinese = scripts::isChinese(current) ? current
                            : languages::writesTraditionalChinese(QLocale::system())
                                ? QStringLiteral("chi_tra")
                                : QStringLiteral("chi_sim");
    LineScriptChoice(reader, models, padded, page.content, rows, page.background)
        .choose(lines, home, chinese);
    std::map<QString, int> read;
    for (const Line& line : lines)
        ++read[line.model];
    for (const auto& [model, count] : read) {
        if (2 * count > int(lines.size()))
            current = model;
    }
}

// Accented Latin letters: prose the user's languages read without full confidence is read
// again with the other Latin languages' models, word by word the more confident.
void PageRecognition::reReadAccentedProse() {
    AccentedProse(reader, models, padded, home).reRead(lines, characters);
}

// Icons and controls beside the text are read as stray letters at the ends of its lines.
void PageRecognition::stripFurniture() {
    const int height = furniture::textHeight(lines);
    int taken = 0;
    for (Line& line : lines)
        taken += furniture::strip(line, height, padded);
    if (taken > 0)
        qCDebug(Log::ocr, "engine: %d word(s) of UI furniture left out", taken);
}

// Text beside text of another size (a caption beside a large heading) may be read as
// nothing at first.
void PageRecognition::readUnreadInk() {
    SecondLook look(reader, padded, page.content);
    look.readMixedSizes(lines, models);
    look.readMonospaceCells(lines, models);
    if (tesseract::TessBaseAPI* engine = models.model(current))
        look.readUnreadInk(lines, *engine, current);
}

// Text lost without a word would hide behind the lines read around it; the marks of ink
// outside every line tell.
void PageRecognition::measureInk(RecognitionResult& result) {
    const ink::Coverage coverage = SecondLook(reader, padded, page.content).coverage(lines);
    result.inkMarks = coverage.marks;
    result.unreadMarks = coverage.unread;
    qCDebug(Log::ocr, "engine: %d of %d marks of ink outside the lines read", coverage.unread,
            coverage.marks);
}

// Boxes normalised to the input's size, origin at the top left, y down.
std::vector<Observation> PageRecognition::observations() const {
    std::vector<Observation> result;
    const cv::Size size = page.content.size();
    for (const Line& line : lines) {
        const double x0 = std::clamp(line.box.x - kMargin, 0, size.width);
        const double x1 = std::clamp(line.box.br().x - kMargin, 0, size.width);
        const double y0 = std::clamp(line.box.y - kMargin, 0, size.height);
        const double y1 = std::clamp(line.box.br().y - kMargin, 0, size.height);
        const double w = size.width;
        const double h = size.height;
        result.push_back({QRectF(x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h), {line.text()}});
    }
    return result;
}

} // namespace ocr
