/*
 * Hands a list's template to the desktop's editor and decides, when the window closes, whether the
 * edited file stays or the state from before the edit is put back. Open() fills m_file and m_copy
 * together, and a set m_copy is what marks the edit as running. Check() and Close() both get their
 * verdict from Fault(), which reloads the shared m_list. Restore() puts back a different file: the
 * list's own reserve copy, not the one Open() took.
 */
#include "uListTemplateEdit.h"

#include "DatabaseError.h"
#include "Interaction.h"
#include "ListTemplateError.h"
#include "Shell.h"
#include "clsrbListe.h"
#include "uFelderSelect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

using kelmirad::interaction;

TListTemplateEdit::TListTemplateEdit(TrbListe &list) : m_list(list) {}

TListTemplateEdit::~TListTemplateEdit() = default;

QString TListTemplateEdit::CopyPath() const
{
    // Dereferences m_copy, so it may be called only between a successful Open() and the reset at
    // the end of Close().
    return QDir(m_copy->path()).filePath(QFileInfo(m_file).fileName());
}

bool TListTemplateEdit::Open()
{
    const QFileInfo info(m_list.GetTemplateNameIntern());
    if (!info.isFile()) {
        interaction().error(QStringLiteral("Die Vorlage ") + QDir::toNativeSeparators(info.absoluteFilePath()) + QStringLiteral(" ist nicht vorhanden."));
        return false;
    }
    auto copy = std::make_unique<QTemporaryDir>();
    if (!copy->isValid() || !QFile::copy(info.filePath(), QDir(copy->path()).filePath(info.fileName()))) {
        interaction().error(QStringLiteral("Von der Vorlage kann keine Sicherung angelegt werden: ")
                            + QDir::toNativeSeparators(info.absoluteFilePath()));
        return false;
    }
    // The copy has to exist before the editor starts, since the file can change from then on.
    // m_file and m_copy are set only after success; on failure the local pointer deletes the
    // temporary folder.
    const int result = kelmirad::shell().execute(kelmirad::Shell::Operation::Edit, info.absoluteFilePath(), QString(), info.absolutePath());
    if (result <= 32) {
        interaction().error(kelmirad::Shell::failureText(result));
        return false;
    }
    m_file = info.absoluteFilePath();
    m_copy = std::move(copy);
    return true;
}

QString TListTemplateEdit::Fault()
{
    // Without the unload, a template loaded earlier could be judged instead of the file as it is
    // now.
    m_list.Unload();
    try {
        m_list.LoadTemplate();
        return QString();
    } catch (const kelmirad::ListTemplateError &e) {
        return e.message();
    } catch (const kelmirad::DatabaseError &e) {
        return QStringLiteral("Die Vorlage kann nicht geprüft werden: ") + e.message();
    }
}

bool TListTemplateEdit::Check()
{
    const QString fault = Fault();
    if (!fault.isEmpty()) {
        interaction().error(fault);
        return false;
    }
    interaction().information(QStringLiteral("Die Vorlage ist in Ordnung."));
    return true;
}

bool TListTemplateEdit::Restore()
{
    if (TFelderSelect::HeldByOffice(m_file))
        return false;
    if (!interaction().confirm(QStringLiteral("Soll die Vorlage durch ihre Reservekopie ersetzt werden?\n"
                                              "Ihre Änderungen an der Vorlage gehen dabei verloren."),
                               kelmirad::Interaction::QuestionType::Warning))
        return false;
    if (m_list.RestoreRPT() != 1) {
        interaction().error(QStringLiteral("Die Reservekopie ") + QDir::toNativeSeparators(m_list.GetTemplateNameSave())
                            + QStringLiteral(" kann nicht übernommen werden."));
        return false;
    }
    interaction().information(QStringLiteral("Die Reservekopie wurde als Vorlage übernommen."));
    return true;
}

bool TListTemplateEdit::Close()
{
    if (!IsOpen())
        return true;
    // Tested before the check, so that Fault() does not judge a file that is still being edited.
    if (TFelderSelect::HeldByOffice(m_file))
        return false;
    const QString fault = Fault();
    if (!fault.isEmpty()) {
        if (!interaction().confirm(QStringLiteral("Die Vorlage ist fehlerhaft:\n") + fault
                                       + QStringLiteral("\n\nSoll der Stand vor der Bearbeitung wiederhergestellt werden?\n"
                                                        "Bei Nein bleibt das Fenster offen, damit Sie die Vorlage korrigieren können."),
                                   kelmirad::Interaction::QuestionType::Warning))
            return false;
        // QSaveFile replaces the template only in commit(), so a step that fails earlier leaves
        // the faulty file whole, not half overwritten.
        QFile copy(CopyPath());
        QSaveFile active(m_file);
        if (!copy.open(QIODevice::ReadOnly) || !active.open(QIODevice::WriteOnly) || active.write(copy.readAll()) < 0 || !active.commit()) {
            // The window must not hold the clerk forever: it closes, and the copy stays where the message says.
            m_copy->setAutoRemove(false);
            interaction().error(QStringLiteral("Die Vorlage kann nicht zurückgesetzt werden. Die Sicherung liegt unter ")
                                + QDir::toNativeSeparators(CopyPath()));
        }
        // Drops what Fault() may have loaded from the faulty file.
        m_list.Unload();
    }
    // Deletes the temporary folder unless auto-remove was switched off above, and makes IsOpen()
    // false.
    m_copy.reset();
    return true;
}
