// SPDX-License-Identifier: Apache-2.0
#include "EarlyReading.h"

#include "common/Log.h"
#include "common/LogContract.h"

#include <atomic>
#include <mutex>

// Shared with the recognition thread: whichever of the outcome and its taker comes second
// hands the one to the other.
struct EarlyReading::Reading {
    // The region this reading was started for; take hands over the outcome only for an equal rect.
    QRectF rect;
    // Passed to the recogniser so that stop() can ask it to give up even after this reading is no
    // longer current.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::mutex lock;
    bool done = false;
    std::optional<QString> text;
    ocr::OCRService::Completion taker;
};

EarlyReading::EarlyReading(ocr::OCRService& service) : service(service) {}

EarlyReading::~EarlyReading() {
    stop();
}

// A second start for the same rect keeps the reading already under way; a different rect cancels
// the old one first.
void EarlyReading::start(const QRectF& rect, const QImage& pixels) {
    if (current && current->rect == rect)
        return;
    stop();
    qCInfo(Log::app).noquote() << LogContract::ReadingAhead << rect;
    auto reading = std::make_shared<Reading>();
    reading->rect = rect;
    current = reading;
    service.recognizeText(
        pixels,
        [reading](std::optional<QString> text) {
            ocr::OCRService::Completion taker;
            {
                // The taker is moved out under the lock but called after the lock is released, so
                // it never runs while take holds the same mutex.
                std::lock_guard<std::mutex> hold(reading->lock);
                reading->done = true;
                reading->text = text;
                taker = std::move(reading->taker);
            }
            if (taker)
                taker(std::move(text));
        },
        reading->stop);
}

bool EarlyReading::take(const QRectF& rect, ocr::OCRService::Completion completion) {
    // A different rect means the early result belongs to another region: it is cancelled, and
    // false says nothing was taken.
    if (!current || current->rect != rect) {
        stop();
        return false;
    }
    // Clearing current first keeps a later stop() from cancelling a reading whose outcome is now
    // promised to completion.
    const std::shared_ptr<Reading> reading = std::exchange(current, nullptr);
    std::optional<QString> text;
    {
        std::lock_guard<std::mutex> hold(reading->lock);
        // Still running: the completion is parked and will be called on the recognition thread
        // instead of here.
        if (!reading->done) {
            reading->taker = std::move(completion);
            return true;
        }
        text = reading->text;
    }
    completion(std::move(text));
    return true;
}

void EarlyReading::stop() {
    if (!current)
        return;
    // Only the flag is set; the recognition may still finish and store its text, but with current
    // gone no taker is ever set.
    current->stop->store(true);
    current.reset();
}
