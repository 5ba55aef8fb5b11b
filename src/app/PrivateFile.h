// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace PrivateFile {

// Replaces the file at path with data, readable by the owner only. The data goes
// to a fresh file beside it that is then renamed over the path, so a link planted
// there is replaced, never followed (QSaveFile would follow it). Returns a readable
// error, or nothing on success.
std::optional<QString> write(const QString& path, const QByteArray& data);

} // namespace PrivateFile
