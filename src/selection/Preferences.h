#pragma once

#include <QString>

// The user's stored choices that the selection reads.
namespace Preferences {

inline const QString dimBackgroundKey = QStringLiteral("LTRX.dimBackground");

// Whether the screen is veiled while selecting; on unless the user turned it off.
bool dimBackground();
// Stores the choice at once, so that the next selection sees it.
void setDimBackground(bool dim);

} // namespace Preferences
