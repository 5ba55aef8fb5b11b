#include "PendingRecognizer.h"

namespace ocr {
namespace {

// Stand-in until the Tesseract recogniser lands: finds nothing.
class PendingRecognizer : public TextRecognizer {
public:
    RecognitionResult recognize(const QImage&) override { return {}; }
    long revision() const override { return 0; }
};

} // namespace

std::unique_ptr<TextRecognizer> makeDefaultRecognizer() { return std::make_unique<PendingRecognizer>(); }

} // namespace ocr
