// SPDX-License-Identifier: Apache-2.0
#include "TesseractModels.h"

#include "common/Log.h"
#include "ocr/EngineThreads.h"
#include "ocr/LocaleLanguages.h"
#include "ocr/LstmOnlyStart.h"
#include "ocr/ShippedModels.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <leptonica/allheaders.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tesseract/baseapi.h>
#include <unistd.h>

namespace ocr {

namespace {

using Engine = tesseract::TessBaseAPI;

// A model's file mapped into memory for the engine to start from. The engine copies what it
// keeps, so the mapping goes once it has started.
class MappedFile {
public:
    explicit MappedFile(const QByteArray& path) {
        const int fd = open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_size > 0 && info.st_size < INT_MAX) {
            void* mapped = mmap(nullptr, std::size_t(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                address = mapped;
                length = std::size_t(info.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile() {
        if (address)
            munmap(address, length);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return static_cast<const char*>(address); }
    int size() const { return int(length); }

private:
    void* address = nullptr;
    std::size_t length = 0;
};

// Started from a model's file mapped into memory where the data's folder is known and the
// model is one language: the engine would otherwise read the whole file into a buffer of its
// own first, which for the model of every Latin language (89 MB, most of it its word list)
// is a fifth of its start. A model Lettrix ships is taken in place of the system's.
bool initFromFile(Engine& engine, const QString& languages, const QString& dataDir) {
    const LstmOnlyStart lstmOnly;
    const QString path = shipped::modelFile(languages, dataDir, shipped::folders());
    if (path.isEmpty())
        return engine.Init(nullptr, languages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY) == 0;
    const MappedFile file(path.toLocal8Bit());
    if (!file.data())
        return false;
    return engine.Init(file.data(), file.size(), languages.toUtf8().constData(),
                       tesseract::OEM_LSTM_ONLY, nullptr, 0, nullptr, nullptr, false, nullptr) == 0;
}

// Script detection is the engine's older classifier, with data of its own; it takes a tenth
// of a second to start.
std::unique_ptr<Engine> startDetection() {
    auto engine = std::make_unique<Engine>();
    if (engine->Init(nullptr, "osd", tesseract::OEM_TESSERACT_ONLY) != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_OSD_ONLY);
    engine->SetVariable("debug_file", "/dev/null");
    // It decides after this many characters when it can, five times as many at most.
    engine->SetVariable("min_characters_to_try", "10");
    return engine;
}

std::unique_ptr<Engine> startEngine(const QString& languages, const QString& dataDir = {}) {
    auto engine = std::make_unique<Engine>();
    if (!initFromFile(*engine, languages, dataDir))
        return nullptr;
    // Screen text sits in rows across the region, the way a single block of text does.
    // Looking for columns first splits terminal lines, code and dialog buttons apart and
    // loses characters; measured on the benchmark's screens it reads worse.
    engine->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // The engine's progress and warnings would go to stderr.
    engine->SetVariable("debug_file", "/dev/null");
    engine->SetVariable("paragraph_text_based", "0");
    return engine;
}

} // namespace

TesseractModels::TesseractModels(QString requested, int workers)
    : requested(std::move(requested)),
      size(std::clamp(workers > 0 ? workers : QThread::idealThreadCount(), 1, kMaxWorkers)) {}

TesseractModels::~TesseractModels() {
    if (firstStarting.valid())
        firstStarting.wait();
    adoptStarted(true);
    adoptAside();
    for (auto& [name, engine] : models) {
        if (engine)
            engine->End();
    }
    for (auto& [name, team] : helpers) {
        for (auto& engine : team)
            engine->End();
    }
    if (detection)
        detection->End();
}

QString TesseractModels::languages() const {
    return started ? home : requested;
}

std::optional<QString> TesseractModels::start() {
    if (firstStarting.valid())
        return firstStarting.get();
    if (started)
        return std::nullopt;
    return startFirst();
}

void TesseractModels::startAside() {
    if (!started && !firstStarting.valid())
        firstStarting = std::async(std::launch::async, [this] { return startFirst(); });
}

std::optional<QString> TesseractModels::startFirst() {
    QElapsedTimer timer;
    timer.start();
    // Leptonica reports every refused operation on stderr; the engine's own results
    // already say what went wrong.
    setMsgSeverity(L_SEVERITY_NONE);

    QString languages = requested.isEmpty() ? QStringLiteral("eng") : requested;
    std::unique_ptr<Engine> first = startEngine(languages);
    if (!first) {
        return QStringLiteral("Couldn't load the text-recognition data for \"%1\" (is "
                              "tesseract-ocr-eng installed?)")
            .arg(languages);
    }
    // Where the data lives is known once English has loaded.
    if (requested.isEmpty()) {
        const QString wanted =
            languages::forLocale(QLocale::system(), QString::fromUtf8(first->GetDatapath()));
        if (wanted != languages) {
            if (std::unique_ptr<Engine> both = startEngine(wanted)) {
                first->End();
                first = std::move(both);
                languages = wanted;
            }
        }
    }
    dataDir = QString::fromLocal8Bit(first->GetDatapath());
    models[languages] = std::move(first);
    home = languages;
    started = true;
    if (!engineRunsSerially())
        qCWarning(Log::ocr, "engine: parallel regions run on libgomp's threads, not serially");
    qCDebug(Log::ocr, "engine: Tesseract %s with %s started in %.3fs",
            tesseract::TessBaseAPI::Version(), qUtf8Printable(languages),
            timer.nsecsElapsed() / 1e9);
    return std::nullopt;
}

tesseract::TessBaseAPI* TesseractModels::model(const QString& languages) {
    lastUsed[languages] = image;
    auto found = models.find(languages);
    if (found != models.end())
        return found->second.get();
    QElapsedTimer timer;
    timer.start();
    const auto started = aside.find(languages);
    const bool waited = started != aside.end();
    // A model whose data is not installed stays missing for the life of the process.
    std::unique_ptr<Engine> engine =
        waited ? started->second.get() : startEngine(languages, dataDir);
    if (waited)
        aside.erase(started);
    qCDebug(Log::ocr, "engine: %s %s in %.3fs%s", qUtf8Printable(languages),
            engine ? "started" : "not installed", timer.nsecsElapsed() / 1e9,
            waited ? " more, started aside" : "");
    return (models[languages] = std::move(engine)).get();
}

bool TesseractModels::hasStarted(const QString& languages) const {
    const auto found = models.find(languages);
    return found != models.end() && found->second;
}

void TesseractModels::startAside(const QString& languages) {
    if (models.count(languages) > 0 || aside.count(languages) > 0)
        return;
    qCDebug(Log::ocr, "engine: %s starting aside", qUtf8Printable(languages));
    aside[languages] = std::async(
        std::launch::async, [languages, dir = dataDir] { return startEngine(languages, dir); });
}

// An engine started aside that no page has asked for yet counts as not used by the last image.
void TesseractModels::adoptAside() {
    for (auto& [languages, engine] : aside)
        models[languages] = engine.get();
    aside.clear();
    if (detectionStarting.valid()) {
        detection = detectionStarting.get();
        // One that could not start is tried again when asked for, and then said to be missing.
        detectionTried = detection != nullptr;
    }
}

std::shared_future<tesseract::TessBaseAPI*> TesseractModels::helper(const QString& languages,
                                                                    bool start) {
    if (size < 2 || !model(languages))
        return {};
    adoptStarted(false);
    const std::vector<std::unique_ptr<Engine>>& more = helpers[languages];
    if (!more.empty()) {
        std::promise<Engine*> ready;
        ready.set_value(more.front().get());
        return ready.get_future().share();
    }
    if (start)
        startHelper(languages);
    const auto pending = starting.find(languages);
    return pending != starting.end() ? pending->second
                                     : std::shared_future<tesseract::TessBaseAPI*>();
}

void TesseractModels::startHelper(const QString& languages) {
    if (starting.count(languages) > 0)
        return;
    starting[languages] =
        std::async(std::launch::async, [languages, dir = dataDir] {
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<Engine> engine = startEngine(languages, dir);
            qCDebug(Log::ocr, "engine: %s started for side-by-side reading in %.3fs",
                    qUtf8Printable(languages), timer.nsecsElapsed() / 1e9);
            return engine.release();
        }).share();
}

void TesseractModels::adoptStarted(bool wait) {
    for (auto it = starting.begin(); it != starting.end();) {
        if (!wait && it->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        // A model that did not start stays with its first engine alone.
        if (Engine* engine = it->second.get())
            helpers[it->first].emplace_back(engine);
        it = starting.erase(it);
    }
}

void TesseractModels::releaseIdle(bool keepLastUsed) {
    adoptStarted(true);
    adoptAside();
    // Entries without an engine stand for data that is not installed: they stay.
    for (auto it = models.begin(); it != models.end();) {
        const bool keep =
            it->first == home || !it->second || (keepLastUsed && lastUsed[it->first] == image);
        if (keep) {
            ++it;
            continue;
        }
        it->second->End();
        lastUsed.erase(it->first);
        it = models.erase(it);
    }
    // The first model's helpers wait for the next image like any other model.
    for (auto it = helpers.begin(); it != helpers.end();) {
        const auto used = lastUsed.find(it->first);
        if (models.count(it->first) > 0 && keepLastUsed && used != lastUsed.end() &&
            used->second == image) {
            ++it;
            continue;
        }
        for (auto& engine : it->second)
            engine->End();
        it = helpers.erase(it);
    }
    if (detection && !(keepLastUsed && detectionUsed == image)) {
        detection->End();
        detection.reset();
        detectionTried = false;
    }
}

int TesseractModels::running() {
    adoptStarted(true);
    adoptAside();
    int count = detection ? 1 : 0;
    for (const auto& [languages, engine] : models)
        count += engine ? 1 : 0;
    for (const auto& [languages, team] : helpers)
        count += int(team.size());
    return count;
}

tesseract::TessBaseAPI* TesseractModels::scriptDetection() {
    detectionUsed = image;
    if (detectionTried)
        return detection.get();
    detectionTried = true;
    detection = detectionStarting.valid() ? detectionStarting.get() : startDetection();
    if (!detection)
        qCWarning(Log::ocr, "engine: no script detection (is tesseract-ocr-osd installed?)");
    return detection.get();
}

void TesseractModels::startScriptDetectionAside() {
    if (!detectionTried && !detectionStarting.valid())
        detectionStarting = std::async(std::launch::async, startDetection);
}

} // namespace ocr
