// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QLoggingCategory>

// The six log channels. Every level is off unless QT_LOGGING_RULES turns it on
// (for example QT_LOGGING_RULES="lettrix.*=true"); a disabled message is neither
// formatted nor printed. "default" messages go out as info, errors as warnings.
namespace Log {
const QLoggingCategory& app();
const QLoggingCategory& hotkey();
const QLoggingCategory& selection();
const QLoggingCategory& capture();
const QLoggingCategory& ocr();
const QLoggingCategory& banner();
} // namespace Log
