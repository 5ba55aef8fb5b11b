// SPDX-License-Identifier: Apache-2.0
#include "Log.h"

// QtFatalMsg as the threshold leaves every level off until a rule enables it.
namespace Log {
Q_LOGGING_CATEGORY(app, "lettrix.app", QtFatalMsg)
Q_LOGGING_CATEGORY(hotkey, "lettrix.hotkey", QtFatalMsg)
Q_LOGGING_CATEGORY(selection, "lettrix.selection", QtFatalMsg)
Q_LOGGING_CATEGORY(capture, "lettrix.capture", QtFatalMsg)
Q_LOGGING_CATEGORY(ocr, "lettrix.ocr", QtFatalMsg)
Q_LOGGING_CATEGORY(banner, "lettrix.banner", QtFatalMsg)
} // namespace Log
