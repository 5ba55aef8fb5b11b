// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tesseract {
class TessBaseAPI;
}

namespace ocr {

// Tesseract's engines, one for each list of languages, and its script detection: each
// started on first use and kept until releaseIdle, the first one for the life of the
// recogniser. Used by one thread at a time.
class TesseractModels {
public:
    // requested is Tesseract's list ("deu+eng"); empty means English plus the language of
    // the user's locale when its data is installed. workers: how many engines of one model
    // may read parts of a page at the same time (see helper); 0 for one per processor core,
    // at most kMaxWorkers.
    explicit TesseractModels(QString requested, int workers = 0);
    ~TesseractModels();
    TesseractModels(const TesseractModels&) = delete;
    TesseractModels& operator=(const TesseractModels&) = delete;

    // Starts the engine every image is first read with, once (or waits for startAside's
    // start); nothing when it runs, else what went wrong.
    std::optional<QString> start();
    // Begins start() on a thread of its own, for the caller to prepare its first image
    // meanwhile; nothing else may be asked of the models until start() is called.
    void startAside();
    // The languages every image is first read with once started, else the ones asked for.
    QString languages() const;
    // The engine for languages ("rus", "deu+fra"), started on first use; null when their
    // data is not installed, which stays so for the life of the process.
    tesseract::TessBaseAPI* model(const QString& languages);
    // Starts the engine for languages on a thread of its own, for model() to take when it is
    // asked for: its start overlaps the reading that tells whether it is needed. Nothing when
    // it runs or is starting already.
    void startAside(const QString& languages);
    // Whether the engine for languages has started (and not been released since).
    bool hasStarted(const QString& languages) const;
    // A further engine of languages, to read a part of a page beside model(languages) on a
    // thread of its own: one that has started, else the one starting (with start, started
    // now when none is), to be waited for on that thread. Invalid when there is none, one
    // worker or no model; the engine is null when it could not start.
    std::shared_future<tesseract::TessBaseAPI*> helper(const QString& languages, bool start);
    int workers() const { return size; }
    static constexpr int kMaxWorkers = 4;

    // The engine's script detection, started on first use; null when its data is missing.
    tesseract::TessBaseAPI* scriptDetection();
    // Starts script detection on a thread of its own, for scriptDetection() to take.
    void startScriptDetectionAside();
    // A new image: what it asks for counts as used by the last image.
    void beginImage() { ++image; }
    // Ends every engine but the one every image is first read with, script detection
    // included; with keepLastUsed, those the last image used stay too. Each starts again
    // when next asked for. Models known to be missing stay so.
    void releaseIdle(bool keepLastUsed);
    // Engines running now, the first one and script detection included, once those
    // starting have started.
    int running();

private:
    QString requested;
    QString home;    // the languages every image is first read with
    QString dataDir; // where the first engine found its data, with a slash at the end
    std::map<QString, std::unique_ptr<tesseract::TessBaseAPI>> models;
    // Each model's further engines for helper(); they go when the model goes.
    std::map<QString, std::vector<std::unique_ptr<tesseract::TessBaseAPI>>> helpers;
    // Further engines being started, one model at a time; helpers owns them once adopted.
    std::map<QString, std::shared_future<tesseract::TessBaseAPI*>> starting;
    void startHelper(const QString& languages);
    std::optional<QString> startFirst();
    std::future<std::optional<QString>> firstStarting;
    // Moves the engines that have started (all of them, waiting, with wait) to helpers.
    void adoptStarted(bool wait);
    // Engines started aside before any page asked for them; each waits for its start.
    std::map<QString, std::future<std::unique_ptr<tesseract::TessBaseAPI>>> aside;
    // Takes every engine started aside, script detection included, waiting for its start.
    void adoptAside();
    int size = 1;
    std::map<QString, long> lastUsed; // the image that last asked for each model
    std::unique_ptr<tesseract::TessBaseAPI> detection;
    std::future<std::unique_ptr<tesseract::TessBaseAPI>> detectionStarting;
    long detectionUsed = 0;
    long image = 0;
    bool detectionTried = false;
    bool started = false;
};

} // namespace ocr
