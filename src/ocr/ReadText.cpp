// SPDX-License-Identifier: Apache-2.0
#include "ReadText.h"

#include "common/Log.h"
#include "common/LogFormat.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/ReadingOrder.h"
#include "ocr/TextRecognizer.h"

#include <QStringList>
#include <exception>

namespace ocr {

namespace {

using Log::graphemeCount;
using Log::now;
using Log::seconds;

// Marks of ink: a short word or two.
constexpr int kUnreadWorthSaying = 12;

// A text of nothing but line feeds comes from lines none of whose fragments had a
// candidate; it carries nothing to copy.
bool carriesText(const QString& text) {
    for (const QChar c : text) {
        if (c != QLatin1Char('\n'))
            return true;
    }
    return false;
}

// The lines in reading order, the first candidate of each fragment joined by spaces.
QString joined(const std::vector<Line>& lines) {
    QStringList lineTexts;
    lineTexts.reserve(qsizetype(lines.size()));
    for (const Line& line : lines) {
        QStringList words;
        for (const Observation* observation : line) {
            if (!observation->candidates.isEmpty())
                words << observation->candidates.first();
        }
        lineTexts << words.join(QLatin1Char(' '));
    }
    return lineTexts.join(QLatin1Char('\n'));
}

// More than half of the text-like marks read as nothing, and more than a word's worth: the
// result (if any) is missing text the user sees, and the log says so. The user is told
// only when nothing at all was read.
void warnOfUnreadInk(const RecognitionResult& result) {
    if (2 * result.unreadMarks > result.inkMarks && result.unreadMarks >= kUnreadWorthSaying) {
        qCWarning(Log::ocr,
                  "recognize: most of the text-like ink was read as nothing: %d of %d "
                  "marks lie outside the lines read",
                  result.unreadMarks, result.inkMarks);
    }
}

std::optional<QString> read(TextRecognizer& engine, const QImage& image) {
    qCInfo(Log::ocr, "recognize: revision=%ld auto-detect=on", engine.revision());
    if (tooLargeToRead(image.size())) {
        qCWarning(Log::ocr, "recognize: %ldx%ld is more than the %lld pixels that are read",
                  long(image.width()), long(image.height()), qlonglong(kMaxRecognitionPixels));
        return std::nullopt;
    }

    const std::optional<QImage> processed = preprocessedForOCR(image);
    if (processed) {
        qCInfo(Log::ocr, "recognize: preprocessed %ldx%ld → %ldx%ld", long(image.width()),
               long(image.height()), long(processed->width()), long(processed->height()));
    }

    const double performStart = now();
    const RecognitionResult result = engine.recognize(processed ? *processed : image);
    if (result.error) {
        qCWarning(Log::ocr, "recognize: perform failed: %s", qUtf8Printable(*result.error));
        return std::nullopt;
    }
    qCInfo(Log::ocr, "recognize: perform done in %ss", seconds(now() - performStart).constData());
    warnOfUnreadInk(result);

    if (result.observations.empty()) {
        qCInfo(Log::ocr, "recognize: no observations");
        return std::nullopt;
    }

    const std::vector<Line> lines = linesInReadingOrder(result.observations);
    const QString text = joined(lines);
    qCInfo(Log::ocr, "recognize: %ld observation(s), %ld line(s), %ld char(s)",
           long(result.observations.size()), long(lines.size()), long(graphemeCount(text)));

    if (!carriesText(text))
        return std::nullopt;
    return text;
}

} // namespace

bool tooLargeToRead(QSize size) {
    return qint64(size.width()) * size.height() > kMaxRecognitionPixels;
}

std::optional<QString> readText(TextRecognizer& recognizer, const QImage& image) {
    try {
        return read(recognizer, image);
    } catch (const std::exception& e) {
        qCWarning(Log::ocr, "recognize: perform failed: %s", e.what());
    } catch (...) {
        qCWarning(Log::ocr, "recognize: perform failed: unknown error");
    }
    return std::nullopt;
}

} // namespace ocr
