#pragma once

#include <QString>

#include <functional>
#include <optional>

// The signature files of an employee in the template folder's "Unterschrift": Word signature
// documents stored by name relative to that folder, pictures by full path. Folders are compared
// as canonical paths with regard to case, as the file system tells them apart.
class TSignatureFiles {
public:
    // Shows "Dokument anlegen" on the folder: the new name without extension after OK.
    using CreateDocument = std::function<std::optional<QString>(const QString &folder)>;

    // The signature folder with a closing "/".
    static QString Folder();

    // Browse button of a Word signature: a document directly in the folder, by name; none when
    // cancelled or after "Ungültiger Ordner.".
    static std::optional<QString> BrowseDocument(const QString &current);
    // Browse button of a signature picture: the full path; none when cancelled.
    static std::optional<QString> BrowsePicture(const QString &current);
    // "Datei auswählen": a file in the folder or below it, relative to it; none when cancelled or
    // after the message naming the folder.
    static std::optional<QString> ChooseFile();
    // "Bearbeiten": the document opened with its program; without a name the folder is shown.
    static void Edit(const QString &name);
    // "Neu": the new document's name with the Word extension of the settings, opened as by
    // "Bearbeiten"; none when the dialog was cancelled.
    static std::optional<QString> New(const CreateDocument &create);

    // The path of `file` relative to the folder when it lies in it (directly only, or below as
    // well); none otherwise.
    static std::optional<QString> RelativeToFolder(const QString &file, bool below);
};
