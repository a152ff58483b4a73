#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;
class TrbListe;

// One list template edited through the desktop's office program: a copy is taken before it is
// opened; "Prüfen" loads it as a run would; the reserve copy can be put over it; closing checks
// it again and offers the copy back when it is faulty. Messages go through the program's
// interaction.
class TListTemplateEdit {
public:
    explicit TListTemplateEdit(TrbListe &list);
    ~TListTemplateEdit();

    // Takes the copy and opens the list's active template for editing: false after the message.
    bool Open();
    // The template loaded afresh: empty when a run can use it, else why not.
    QString Fault();
    // "Prüfen": the fault as an error, or that the template is usable; true when it is.
    bool Check();
    // "Reservekopie": after its question, the reserve copy over the template; true when it was
    // put there. Refused while the office program has the template open.
    bool Restore();
    // "Schließen": false while the window must stay (the template is still open in the office
    // program, or it is faulty and the copy was not wanted back).
    bool Close();
    bool IsOpen() const { return m_copy != nullptr; }
    QString File() const { return m_file; }

private:
    QString CopyPath() const;

    TrbListe &m_list;
    QString m_file;
    std::unique_ptr<QTemporaryDir> m_copy;
};
