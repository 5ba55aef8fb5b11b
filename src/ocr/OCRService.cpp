// SPDX-License-Identifier: Apache-2.0
#include "OCRService.h"

#include "common/Log.h"
#include "common/LogContract.h"
#include "common/LogFormat.h"
#include "ocr/ImagePreprocessing.h"
#include "ocr/ReadText.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <malloc.h>

namespace ocr {

using Log::now;
using Log::seconds;

// Runs every recognition and warm-up as a job queued to one QObject living on a dedicated QThread,
// so jobs run one at a time in the order submitted. submit wraps each job so that afterwards a
// single-shot idle timer restarts: its first timeout releases the models the last image did not
// need, then it rearms once to release all but the first. A shared stopping flag, captured by
// every job, lets the destructor turn queued jobs into no-ops, while a caller's own stop flag is
// handed to the engine only for the length of its read.
OCRService::OCRService(std::unique_ptr<TextRecognizer> recognizer)
    : OCRService(std::move(recognizer), IdleRelease{}) {}

// idleTimer stays null until the queued set-up call runs, but any job submitted afterwards queues
// behind that call and so finds it set.
OCRService::OCRService(std::unique_ptr<TextRecognizer> recognizer, IdleRelease idleRelease)
    : recognizer(std::move(recognizer)), stopping(std::make_shared<std::atomic<bool>>(false)),
      idleRelease(idleRelease) {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("com.lx.lettrix.ocr"));
    worker = new QObject;
    worker->moveToThread(thread);
    // Deleting the worker once the thread's loop ends also deletes the timer, which is its child.
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
    // Made on the worker's thread, the only one that starts it; it goes with the worker.
    QMetaObject::invokeMethod(
        worker,
        [this] {
            idleTimer = new QTimer(worker);
            idleTimer->setSingleShot(true);
            QObject::connect(idleTimer, &QTimer::timeout, worker, [this] { releaseIdle(); });
        },
        Qt::QueuedConnection);
}

OCRService::~OCRService() {
    // Behind every job already queued, so each of them still completes (with nothing).
    stopping->store(true);
    QThread* running = thread;
    QMetaObject::invokeMethod(
        worker, [running] { running->quit(); }, Qt::QueuedConnection);
    // Waiting here keeps the recognizer alive for every job that captured a raw engine pointer or
    // this.
    thread->wait();
    delete thread;
}

// Every job starts the idle time anew once it is done.
void OCRService::submit(std::function<void()> job) {
    QMetaObject::invokeMethod(
        worker,
        [this, job = std::move(job)] {
            job();
            // A finished job restarts the two-step release from the first step.
            unusedReleased = false;
            idleTimer->start(idleRelease.unused);
        },
        Qt::QueuedConnection);
}

void OCRService::releaseIdle() {
    if (stopping->load())
        return;
    const double start = now();
    // True only on the rearmed timeout, when no job ran since the first release.
    const bool all = unusedReleased;
    recognizer->releaseIdle(all ? TextRecognizer::Release::AllButFirst
                                : TextRecognizer::Release::Unused);
    // Freed memory would otherwise stay with the allocator, for this process alone.
    malloc_trim(0);
    qCDebug(Log::ocr, "idle: %s let go in %ss",
            all ? "every model but the first" : "models the last image did not need",
            seconds(now() - start).constData());
    if (!all) {
        unusedReleased = true;
        // Measured from the first release, so with the defaults the second comes 270 s later, 5
        // min after the last job; if allButFirst is shorter than unused, the wait is clamped to
        // zero.
        idleTimer->start(
            std::max(idleRelease.allButFirst - idleRelease.unused, std::chrono::milliseconds(0)));
    }
}

void OCRService::recognizeText(const QImage& image, Completion completion,
                               std::shared_ptr<const std::atomic<bool>> stop) {
    const double submitted = now();
    TextRecognizer* engine = recognizer.get();
    submit([engine, image, submitted, completion = std::move(completion), stopping = stopping,
            stop = std::move(stop)] {
        // A null stop means the caller never cancels.
        const auto stopped = [&stop] { return stop && stop->load(); };
        if (stopping->load() || stopped()) {
            completion(std::nullopt);
            return;
        }
        qCInfo(Log::ocr, "recognize: enter (image %ldx%ld, queue-wait %ss)", long(image.width()),
               long(image.height()), seconds(now() - submitted).constData());
        // The engine checks stop while reading; it is cleared afterwards so later jobs never see
        // this job's flag.
        engine->stopWhen(stop.get());
        std::optional<QString> text = readText(*engine, image);
        engine->stopWhen(nullptr);
        // Checked again because stop may be set after readText has already returned a text.
        if (stopped()) {
            qCInfo(Log::ocr, "recognize: stopped, no longer wanted");
            text.reset();
        }
        completion(std::move(text));
    });
}

void OCRService::warmUp() {
    TextRecognizer* engine = recognizer.get();
    submit([engine, stop = stopping] {
        if (stop->load())
            return;
        const double start = now();
        // A failed warm-up is logged and swallowed, so the worker thread and the jobs behind it
        // carry on.
        try {
            // Preprocessing's own first use (code, and its thread pool) is paid here too.
            QImage sample(64, 32, QImage::Format_RGB32);
            sample.fill(Qt::white);
            preprocessedForOCR(sample);
            engine->warmUp();
        } catch (const std::exception& e) {
            qCWarning(Log::ocr, "warm-up failed: %s", e.what());
            return;
        } catch (...) {
            qCWarning(Log::ocr, "warm-up failed: unknown error");
            return;
        }
        qCDebug(Log::ocr, "%s in %ss", LogContract::WarmUpDone, seconds(now() - start).constData());
    });
}

} // namespace ocr
