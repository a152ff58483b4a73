#pragma once

#include <QString>
#include <QStringList>

// The logic of "Dokument anlegen": the documents of a folder to copy from and the checks and
// creation at "OK". Messages go through the program's interaction.
class TCreateDoc {
public:
    // `extension` with its dot, as setting 38 holds it.
    TCreateDoc(const QString &folder, const QString &extension) : m_folder(folder), m_extension(extension) {}

    // The documents of the folder by name without extension, sorted; hidden files and the
    // customer-block files ("@...") are left out.
    QStringList Documents() const;
    // Checks the name and creates the document, empty or from the chosen one: true with
    // xFileName set; false (the dialog stays open) after the message or a No to overwriting.
    bool OnOk(const QString &name, bool asCopy, const QString &chosen);

    QString xFileName;

private:
    QString PathOf(const QString &name) const;

    QString m_folder;
    QString m_extension;
};
