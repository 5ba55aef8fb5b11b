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
#include <exception>

namespace ocr {

using Log::now;
using Log::seconds;

OCRService::OCRService(std::unique_ptr<TextRecognizer> recognizer)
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
    TextRecognizer* engine = recognizer.get();
    submit([engine, image, submitted, completion = std::move(completion), stop = stopping] {
        if (stop->load()) {
            completion(std::nullopt);
            return;
        }
        qCInfo(Log::ocr, "recognize: enter (image %ldx%ld, queue-wait %ss)", long(image.width()),
               long(image.height()), seconds(now() - submitted).constData());
        completion(readText(*engine, image));
    });
}

void OCRService::warmUp() {
    TextRecognizer* engine = recognizer.get();
    submit([engine, stop = stopping] {
        if (stop->load())
            return;
        const double start = now();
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
