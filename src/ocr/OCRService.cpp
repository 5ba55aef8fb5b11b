#include "OCRService.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

OCRService::OCRService(std::unique_ptr<ocr::TextRecognizer> recognizer)
    : recognizer(std::move(recognizer)) {
    thread = new QThread;
    thread->setObjectName(QStringLiteral("com.lx.lettrix.ocr"));
    worker = new QObject;
    worker->moveToThread(thread);
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start();
}

OCRService::~OCRService() {
    thread->quit();
    thread->wait();
    delete thread;
}

void OCRService::recognizeText(const QImage& image, Completion completion) {
    ocr::TextRecognizer* engine = recognizer.get();
    QMetaObject::invokeMethod(worker, [engine, image, completion = std::move(completion)] {
        const ocr::RecognitionResult result = engine->recognize(image);
        QStringList lines;
        for (const auto& observation : result.observations) {
            if (!observation.candidates.isEmpty())
                lines << observation.candidates.first();
        }
        const QString text = lines.join(QLatin1Char('\n'));
        completion(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
    });
}
