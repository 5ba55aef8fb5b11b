#pragma once

#include "TextRecognizer.h"

#include <memory>

namespace ocr {

// The engine the application uses.
std::unique_ptr<TextRecognizer> makeDefaultRecognizer();

} // namespace ocr
