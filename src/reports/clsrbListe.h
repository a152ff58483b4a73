#pragma once

#include "ListOutput.h"
#include "ListTemplate.h"
#include "clsEntity.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <memory>

class TSBSingleIni;

// What every report list has: its view, its template (loaded when first used and again after its
// file changed, "PDF " DOCX or "Excel " XLSX by
// the target setting), the order of its rows, its file in the run folder and its error unit.
// The list classes below give each list its filters and its answers.
class TrbListe : public TclsEntity {
public:
    // Loads the template, again when its file changed since: 1, or -1 after the message (not
    // loadable: error 105; a placeholder that names no column of the view: the dialog
    // "Im Report ... sind ungültige Felder hinterlegt.").
    int PreListe();
    // PreListe() without messages: throws ListTemplateError or DatabaseError.
    void LoadTemplate();
    // The active template file exists.
    bool TemplateExists() const;
    // Whether the template names one of the columns; false when it cannot be loaded (making the
    // list reports that).
    bool Shows(const QStringList &columns);
    // Copies the reserve template from "Reports/Save/" over the active one: 1, or -1.
    int RestoreRPT();
    // Forgets the loaded template, so that a changed one is read on next use.
    void Unload();
    // The active template's path: template folder + "/Reports/" + "PDF " or "Excel " + name.
    QString GetTemplateNameIntern() const;
    QString GetTemplateNameSave() const;
    // 1 for XLSX; 0 for PDF, which any other value of the setting counts as.
    int Target() const;
    // The template's file name without the target's prefix, as the messages name it.
    QString ReportFileName() const;

    // Called after every row read and while the rows are sorted, when set: a long job keeps its
    // window alive with it.
    std::function<void()> xWhileReading;
    bool xLoaded = false;
    bool xListeErzeugt = false;
    std::unique_ptr<kelmirad::ListTemplate> xReport;

protected:
    TrbListe(kelmirad::RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target, int unit,
             const QList<kelmirad::ListSortKey> &sort);

    // The rows of the run, of one person (column Beraternr) or letter (DokumentID) when given
    // (0 or more), in the list's order; throws ProgramError-free: DatabaseError passes on.
    kelmirad::ListRows ReadRows(int run, const QString &column = QString(), int value = -1);
    kelmirad::ListParams Params(int run, const kelmirad::ListRows &rows, int person, bool withUser) const;
    // The run folder, empty when the run does not exist.
    static QString RunFolder(int run);
    QString Extension() const { return Target() == 1 ? QStringLiteral(".xlsx") : QStringLiteral(".pdf"); }
    // False after the dialog when an existing list file cannot be replaced.
    static bool Replaceable(const QString &file);
    // Writes one list, or prints it when a printer is named. Empty, or the reason it failed.
    QString Output(kelmirad::ListJob &job, const QString &printer, const QString &title);
    // Writes the job's list file, or prints it when a printer is named: 1, or -1 after error 103
    // naming `where` (run, person or letter) and the reason.
    int WriteOrPrint(kelmirad::ListJob &job, const QString &printer, const QString &where);
    int Fail(int number, const QString &text);

    QString xView;
    QString xTemplateName;

private:
    // The loaded template is the active file as it is now: same path, time and size.
    bool LoadedIsCurrent() const;
    // Reads and sorts the statement's rows on a thread of its own through `reader` while this
    // thread keeps the window alive; a read of a whole run's rows joins them by hash on the
    // server. Throws DatabaseError.
    kelmirad::ListRows ReadAside(std::unique_ptr<kelmirad::Database> reader, const QString &sql, const QVariantList &parameters, bool wholeRun);

    QString m_loadedFile;
    QDateTime m_loadedModified;
    qint64 m_loadedSize = -1;

protected:
    TSBSingleIni *xTarget;
    int xUnit;
    QList<kelmirad::ListSortKey> xSort;
};
