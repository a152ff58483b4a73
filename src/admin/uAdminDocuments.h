#pragma once

#include <QFileInfo>
#include <QString>

#include <optional>

// What the administration's document actions share: the Word extension, folder comparison, the
// page count of an attachment, the warning for a file that is no Word document, opening a file
// through the desktop.
namespace AdminDocuments {

// Setting 38, ".docx" when no settings are open.
QString WordExtension();
// The same folder, ignoring case and a trailing separator.
bool SameFolder(const QString &a, const QString &b);
// "Seitenanzahl", starting at 1: the count typed, nothing when cancelled; a non-number is told and asked again.
std::optional<int> AskPageCount();
// Warns that a file that is no Word document cannot choose the printer's tray.
void WarnIfNotWord(const QString &file);
// "Anlage zuordnen": a Word, Excel or PDF file chosen in the folder, warned about when it is no Word
// document; nothing when cancelled or when the file is missing (told).
std::optional<QFileInfo> ChooseAttachment(const QString &folder);
// Opens folder/file with its program, in the folder; a failure is told. False then.
bool Open(const QString &folder, const QString &file);

} // namespace AdminDocuments
