// SPDX-License-Identifier: Apache-2.0
#include "LineScriptChoice.h"

#include "common/Log.h"
#include "ocr/PageBands.h"
#include "ocr/PageReader.h"
#include "ocr/Scripts.h"
#include "ocr/TesseractModels.h"

#include <algorithm>
#include <map>

namespace ocr {

namespace {

using engine::Line;
using engine::Word;
using linescripts::Doubt;
using linescripts::Look;

// Blank rows between the lines stacked for a model, and above and below them: enough for
// the engine to see separate lines, as a line's margin on the page does.
constexpr int kGap = 16;

// Lines that share rows of ink (a label and a value beside it) as one line, left to right.
Line joined(const std::vector<Line>& parts, const QString& model) {
    Line line;
    line.model = model;
    for (const Line& part : parts) {
        if (part.words.empty())
            continue;
        line.box = line.words.empty() ? part.box : (line.box | part.box);
        line.words.insert(line.words.end(), part.words.begin(), part.words.end());
    }
    // Words from different lines have a gap between them: the first of each comes first.
    std::stable_sort(line.words.begin(), line.words.end(),
                     [](const Word& a, const Word& b) { return a.box.x < b.box.x; });
    for (std::size_t i = 0; i < line.words.size(); ++i) {
        if (i == 0 || line.words[i].box.x >= line.words[i - 1].box.br().x + line.box.height / 4)
            line.words[i].gapBefore = true;
    }
    line.measure();
    return line;
}

void move(Line& line, int dy) {
    line.box.y += dy;
    for (Word& word : line.words)
        word.box.y += dy;
}

} // namespace

LineScriptChoice::LineScriptChoice(PageReader& reader, TesseractModels& models,
                                   const cv::Mat& padded, const cv::Rect& content,
                                   const std::vector<cv::Range>& rows, int ground)
    : reader(reader), models(models), padded(padded), content(content), rows(rows), ground(ground) {
}

// Lines are matched to the ink rows they cross, so that a band holds a line's whole
// glyphs even where the engine's box for a misread line is short of them; but no more than
// half the line's height beyond its box, where an icon or avatar joins rows of ink.
std::vector<LineScriptChoice::Band>
LineScriptChoice::bandsOf(const std::vector<Line>& lines,
                          const std::vector<std::size_t>& chosen) const {
    std::vector<Band> bands;
    for (const std::size_t index : chosen) {
        const cv::Rect& box = lines[index].box;
        const cv::Range own(box.y - content.y, box.br().y - content.y);
        cv::Range ink = own;
        for (const cv::Range& row : rows) {
            if (row.start < own.end && row.end > own.start)
                ink = cv::Range(std::min(ink.start, row.start), std::max(ink.end, row.end));
        }
        ink = ink & cv::Range(own.start - box.height / 2, own.end + box.height / 2) &
              cv::Range(0, content.height);
        if (ink.empty())
            continue;
        const cv::Range onPage(ink.start + content.y, ink.end + content.y);
        auto same = std::find_if(bands.begin(), bands.end(), [&](const Band& band) {
            return band.rows.start < onPage.end && onPage.start < band.rows.end;
        });
        if (same == bands.end()) {
            Band band;
            band.rows = onPage;
            const cv::Mat page = padded(content);
            const bool square = bands::looksLikeSquareScript(page, ink);
            band.look = Look{square, square && bands::looksLikeHangul(page, ink),
                             bands::fillsRowHeight(page, ink)};
            bands.push_back(std::move(band));
            same = bands.end() - 1;
        }
        same->rows = cv::Range(std::min(same->rows.start, onPage.start),
                               std::max(same->rows.end, onPage.end));
        same->lines.push_back(index);
    }
    for (Band& band : bands) {
        std::vector<Line> parts;
        for (const std::size_t index : band.lines)
            parts.push_back(lines[index]);
        band.present = band.lines.size() == 1 ? parts[0] : joined(parts, parts[0].model);
    }
    return bands;
}

std::vector<Line> LineScriptChoice::readStacked(const QString& model,
                                                const std::vector<Band*>& bands) {
    std::vector<std::vector<Line>> parts(bands.size());
    if (tesseract::TessBaseAPI* engine = models.model(model)) {
        int height = kGap;
        for (const Band* band : bands)
            height += band->rows.size() + kGap;
        cv::Mat stack(height, padded.cols, padded.type(), cv::Scalar(ground));
        std::vector<int> tops;
        int y = kGap;
        for (const Band* band : bands) {
            padded.rowRange(band->rows).copyTo(stack.rowRange(y, y + band->rows.size()));
            tops.push_back(y);
            y += band->rows.size() + kGap;
        }
        for (Line& line : reader.read(*engine, stack, cv::Point(0, 0))) {
            const int centre = line.box.y + line.box.height / 2;
            for (std::size_t k = 0; k < bands.size(); ++k) {
                if (centre >= tops[k] - kGap / 2 &&
                    centre < tops[k] + bands[k]->rows.size() + kGap / 2) {
                    move(line, bands[k]->rows.start - tops[k]);
                    parts[k].push_back(std::move(line));
                    break;
                }
            }
        }
    }
    std::vector<Line> readings;
    for (const std::vector<Line>& part : parts)
        readings.push_back(part.size() == 1 ? part[0] : joined(part, model));
    for (Line& reading : readings)
        reading.model = model;
    return readings;
}

QStringList LineScriptChoice::tryModels(std::vector<Band>& bands) {
    QStringList winners;
    for (;;) {
        // Each band's next model; the bands that wait for the same one are read together.
        QStringList order;
        std::map<QString, std::vector<Band*>> waiting;
        for (Band& band : bands) {
            if (band.untried.isEmpty() || linescripts::convincing(band.present, kana))
                continue;
            const QString model = band.untried.takeFirst();
            band.tried << model;
            if (!order.contains(model))
                order << model;
            waiting[model].push_back(&band);
        }
        if (order.isEmpty())
            break;
        // The models this round reads with after its first, and those the bands try next
        // should this round not convince them, start on another core meanwhile.
        for (qsizetype k = 1; k < order.size(); ++k)
            models.startAside(order[k]);
        for (const Band& band : bands) {
            if (!band.untried.isEmpty())
                models.startAside(band.untried.first());
        }
        for (const QString& model : order) {
            const std::vector<Band*>& group = waiting[model];
            const std::vector<Line> readings = readStacked(model, group);
            for (const Line& reading : readings)
                noteJapanese(reading);
            for (std::size_t k = 0; k < group.size(); ++k) {
                Band& band = *group[k];
                qCDebug(Log::ocr, "engine: line at %d%s%s: %s reads it at %.0f, %s at %.0f",
                        band.rows.start, band.look.square ? ", square" : "",
                        band.look.tall ? ", tall" : "", qUtf8Printable(model),
                        readings[k].confidence, qUtf8Printable(band.present.model),
                        band.present.confidence);
                if (!linescripts::readsBetter(readings[k], band.present, kana))
                    continue;
                // A Latin reading's words stand where it was surer than another alphabet's: an
                // English name in a Russian sentence. Chinese and Japanese run on without
                // spaces, and their words do not line up with another reading's.
                const bool names = scripts::readsLatin(band.present.model) &&
                                   !scripts::readsLatin(model) && model != QLatin1String("jpn") &&
                                   !scripts::isChinese(model);
                band.present = names ? engine::merged(band.present, readings[k]) : readings[k];
                band.present.model = model;
                band.changed = true;
                if (!winners.contains(model))
                    winners << model;
            }
        }
    }
    return winners;
}

// Han without kana reads as Japanese as well as Chinese; beside lines that are surely
// Japanese it is Japanese.
void LineScriptChoice::noteJapanese(const Line& line) {
    if (line.confidence >= engine::kDoubtful && linescripts::hasKana(line.text()))
        kana = scripts::Kana::NotNeeded;
}

void LineScriptChoice::choose(std::vector<Line>& lines, const QString& home,
                              const QString& chinese) {
    for (const Line& line : lines)
        noteJapanese(line);
    std::vector<std::size_t> foreign, doubtful;
    const std::vector<std::size_t> all = [&] {
        std::vector<std::size_t> indexes(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            indexes[i] = i;
        return indexes;
    }();
    // Each line's look, from its own band.
    for (const Band& band : bandsOf(lines, all)) {
        for (const std::size_t index : band.lines) {
            const Doubt doubt = linescripts::doubtOf(lines[index], band.look);
            if (doubt == Doubt::Foreign)
                foreign.push_back(index);
            else if (doubt == Doubt::Doubtful)
                doubtful.push_back(index);
        }
    }
    if (foreign.empty())
        return;
    std::vector<Band> bands = bandsOf(lines, foreign);
    for (Band& band : bands)
        band.untried = linescripts::candidates(band.present, band.look, home, chinese);
    const QStringList winners = tryModels(bands);
    // Lines beside lines found to be in another script may be in it too, though nothing
    // in their look called for its model (a kana word of few strokes, a line read not
    // quite surely): they are tried with the models that read those.
    if (!winners.isEmpty()) {
        std::vector<Band> more = bandsOf(lines, doubtful);
        bands.insert(bands.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
        for (Band& band : bands) {
            for (const QString& model : winners) {
                if (model != band.present.model && !band.tried.contains(model))
                    band.untried << model;
            }
        }
        tryModels(bands);
    }
    std::vector<bool> gone(lines.size(), false);
    for (Band& band : bands) {
        if (!band.changed)
            continue;
        lines[band.lines.front()] = std::move(band.present);
        for (std::size_t k = 1; k < band.lines.size(); ++k)
            gone[band.lines[k]] = true;
    }
    std::size_t i = 0;
    std::erase_if(lines, [&](const Line&) { return gone[i++]; });
}

} // namespace ocr
