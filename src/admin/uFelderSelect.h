#pragma once

#include <QList>
#include <QStringList>

#include <memory>

class QTemporaryDir;
class TVorlage;

namespace kelmirad {
class Database;
}

// The logic of "Variablen": the catalogue's placeholder names by page, one copied as "{Name}",
// and the template edited through the desktop's office program: a copy is taken first, saving
// inventories the template again, discarding puts the copy back. Messages go through the
// program's interaction.
class TFelderSelect {
public:
    explicit TFelderSelect(TVorlage &vorlagen);
    ~TFelderSelect();

    // "Brief", "Berater", "Variable": the pages of the catalogue's Kategorie 1 to 3.
    static const QStringList &Pages();
    // The names of each page, sorted.
    static QList<QStringList> PageNames(kelmirad::Database &db);
    // "{Name}", or empty after "Bitte erst einen Eintrag auswählen.".
    static QString CopyText(const QString &name);
    // The lock file the office program keeps beside a document it has open.
    static QString LockFile(const QString &file);
    // True, after telling the user, while the office program still has the file open: it writes
    // the file when it is closed there, so until then the file is not ours.
    static bool HeldByOffice(const QString &file);

    // Takes the copy and opens the template for editing: false after the message.
    bool Open(int vorlagenr, const QString &file);
    // Closing with or without saving: false while the window must stay (the document is still
    // open in the office program, or the question was answered No).
    bool Close(bool save);
    bool IsOpen() const { return m_copy != nullptr; }

private:
    TVorlage &m_vorlagen;
    int m_vorlagenr = 0;
    QString m_file;
    std::unique_ptr<QTemporaryDir> m_copy;
};
