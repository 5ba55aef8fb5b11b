#pragma once

#include <QString>
#include <QStringList>

// The scripts the recogniser tells apart and the engine's models that read them.
namespace ocr::scripts {

// The models (Tesseract language names) for a script as the engine's script detection
// names it ("Cyrillic", "Han", "Japanese", "Korean"), best first; empty for Latin, which
// the recogniser's own languages read, and for scripts we have no model for. A Han text may
// be Simplified or Traditional Chinese: both are offered, the one the user's region writes
// first.
QStringList modelsFor(const QString& script, bool traditionalFirst);

} // namespace ocr::scripts
