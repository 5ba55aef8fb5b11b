#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace platform {

// Packs the first four Unicode scalar values of text into 32 bits, first in the top
// byte; each contributes only its low 8 bits. The signature of our hot-key ids.
inline std::uint32_t fourCharCode(const QString& text) {
    std::uint32_t code = 0;
    int taken = 0;
    for (const char32_t scalar : text.toUcs4()) {
        if (taken++ == 4)
            break;
        code = (code << 8) | (scalar & 0xFF);
    }
    return code;
}

} // namespace platform
