#include "OCRService.h"

#include "common/Log.h"
#include "common/LogFormat.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/ReadingOrder.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>

namespace {

using Log::graphemeCount;
using Log::now;
using Log::seconds;

// A text of nothing but line feeds comes from lines none of whose fragments had a
// candidate; it carries nothing to copy.
bool carriesText(const QString& text) {
    for (const QChar c : text) {
        if (c != QLatin1Char('\n'))
            return true;
    }
    return false;
}

// Everything after the queue: preprocessing, recognition, reading order, joining.
std::optional<QString> recognize(ocr::TextRecognizer& engine, const QImage& image) {
    qCInfo(Log::ocr, "recognize: revision=%ld auto-detect=on", engine.revision());

    const std::optional<QImage> processed = ocr::preprocessedForOCR(image);
    if (processed) {
        qCInfo(Log::ocr, "recognize: preprocessed %ldx%ld → %ldx%ld", long(image.width()),
               long(image.height()), long(processed->width()), long(processed->height()));
    }

    const double performStart = now();
    const ocr::RecognitionResult result = engine.recognize(processed ? *processed : image);
    if (result.error) {
        qCWarning(Log::ocr, "recognize: perform failed: %s", qUtf8Printable(*result.error));
        return std::nullopt;
    }
    qCInfo(Log::ocr, "recognize: perform done in %ss", seconds(now() - performStart).constData());

    if (result.observations.empty()) {
        qCInfo(Log::ocr, "recognize: no observations");
        return std::nullopt;
    }

    const std::vector<ocr::Line> lines = ocr::linesInReadingOrder(result.observations);
    QStringList lineTexts;
    lineTexts.reserve(qsizetype(lines.size()));
    for (const ocr::Line& line : lines) {
        QStringList words;
        for (const ocr::Observation* observation : line) {
            if (!observation->candidates.isEmpty())
                words << observation->candidates.first();
        }
        lineTexts << words.join(QLatin1Char(' '));
    }
    const QString text = lineTexts.join(QLatin1Char('\n'));
    qCInfo(Log::ocr, "recognize: %ld observation(s), %ld line(s), %ld char(s)",
           long(result.observations.size()), long(lines.size()), long(graphemeCount(text)));

    if (!carriesText(text))
        return std::nullopt;
    return text;
}

} // namespace

OCRService::OCRService(std::unique_ptr<ocr::TextRecognizer> recognizer)
    : recognizer(std::move(recognizer)), stopping(std::make_shared<std::atomic<bool>>(false)) {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("com.lx.lettrix.ocr"));
    worker = new QObject;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
}

OCRService::~OCRService() {
    // Behind every job already queued, so each of them still completes (with nothing).
    stopping->store(true);
    QThread* running = thread;
    QMetaObject::invokeMethod(
        worker, [running] { running->quit(); }, Qt::QueuedConnection);
    thread->wait();
    delete thread;
}

void OCRService::submit(std::function<void()> job) {
    QMetaObject::invokeMethod(worker, std::move(job), Qt::QueuedConnection);
}

void OCRService::recognizeText(const QImage& image, Completion completion) {
    const double submitted = now();
    ocr::TextRecognizer* engine = recognizer.get();
    submit([engine, image, submitted, completion = std::move(completion), stop = stopping] {
        if (stop->load()) {
            completion(std::nullopt);
            return;
        }
        qCInfo(Log::ocr, "recognize: enter (image %ldx%ld, queue-wait %ss)", long(image.width()),
               long(image.height()), seconds(now() - submitted).constData());
        std::optional<QString> text;
        try {
            text = recognize(*engine, image);
        } catch (const std::exception& e) {
            qCWarning(Log::ocr, "recognize: perform failed: %s", e.what());
        } catch (...) {
            qCWarning(Log::ocr, "recognize: perform failed: unknown error");
        }
        completion(std::move(text));
    });
}

void OCRService::warmUp() {
    ocr::TextRecognizer* engine = recognizer.get();
    submit([engine, stop = stopping] {
        if (stop->load())
            return;
        const double start = now();
        try {
            // Preprocessing's own first use (code, and its thread pool) is paid here too.
            QImage sample(64, 32, QImage::Format_RGB32);
            sample.fill(Qt::white);
            ocr::preprocessedForOCR(sample);
            engine->warmUp();
        } catch (const std::exception& e) {
            qCWarning(Log::ocr, "warm-up failed: %s", e.what());
            return;
        } catch (...) {
            qCWarning(Log::ocr, "warm-up failed: unknown error");
            return;
        }
        qCDebug(Log::ocr, "warm-up done in %ss", seconds(now() - start).constData());
    });
}
