// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

namespace ocr {

// One recognised fragment: its box normalised to 0..1 with the origin at the
// top-left of the image, y down, and its candidate strings, best first.
struct Observation {
    QRectF boundingBox;
    QStringList candidates;
};

struct RecognitionResult {
    std::vector<Observation> observations;
    std::optional<QString> error; // set when the engine could not run at all
    // Pieces of ink of a letter's size on the image, and how many of them lie in no
    // observation: text read as nothing, when most are.
    int inkMarks = 0;
    int unreadMarks = 0;
};

// The engine that turns an image into observations. Called on the recognition
// thread only, one image at a time.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual RecognitionResult recognize(const QImage& image) = 0;
    virtual long revision() const = 0;
    // Gets ready for recognize, so that the first image costs no more than any other.
    virtual void warmUp() {}
    // What an idle recogniser lets go of: of what earlier images started beyond what
    // warmUp starts (models of other scripts and languages), the part the last image did
    // not need, or all of it, so that memory goes back to what it was after warmUp. An
    // image that needs any of it again starts it again.
    enum class Release { Unused, AllButFirst };
    virtual void releaseIdle(Release) {}
    // Recognitions from now on stop early once *flag is set (their result then worth
    // nothing), until another flag or nullptr is given. The flag outlives its use.
    virtual void stopWhen(const std::atomic<bool>* flag) { (void)flag; }
};

} // namespace ocr
