// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <QStringList>

// Models Lettrix ships in place of the system's: the model of every Latin-script language,
// with a word list cut to what screens need, which starts in a third of the time.
namespace ocr::shipped {

// The folders that may hold them for the program at executable, best first: share/lettrix
// beside its bin folder, and the build's own share folder for a program of the build tree.
QStringList folders(const QString& executable);
// The same for this process.
const QStringList& folders();

// The file to start the model of languages from: the shipped one where one of folders holds
// it, else the system's in systemDir (which ends with a slash); empty for lists of languages
// ("deu+eng") and when systemDir is not known.
QString modelFile(const QString& languages, const QString& systemDir, const QStringList& folders);

} // namespace ocr::shipped
