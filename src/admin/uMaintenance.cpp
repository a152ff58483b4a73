/*
 * Runs service jobs that change data or files in bulk and report through messages and result
 * codes. EmptyTables() first turns the chosen entries into table names and only then deletes, in
 * the main database before the host database. CreateBeraterdaten() walks the host letters and
 * makes the template files, branches and advisers they refer to, carrying on after single
 * failures. CreateMissingDocuments() leaves the work to the template and attachment objects. The
 * jobs rely on global objects such as DataModuleHost and cGST, which are tested for null before
 * use.
 */
#include "uMaintenance.h"

#include "clsBerater.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"
#include "DatabaseError.h"
#include "dtaDaten.h"
#include "dtaHost.h"
#include "Interaction.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::interaction;

namespace {

// The main database's tables of each box; a run's rows go child first.
QStringList mainTables(TMaintenance::Table table)
{
    // The host entries give an empty list because their table names come from CentralVar() and are
    // resolved in EmptyTables().
    switch (table) {
    case TMaintenance::Aktionen:
        return {QStringLiteral("DokumentKundeUnterlagen"), QStringLiteral("DokumentKunde"), QStringLiteral("Dokument"),
                QStringLiteral("AktionBerater"), QStringLiteral("AktionLog"), QStringLiteral("Aktion")};
    case TMaintenance::Empfaenger: return {QStringLiteral("Empfaenger")};
    case TMaintenance::Kunden: return {QStringLiteral("Kunde")};
    case TMaintenance::Unterlagentexte: return {QStringLiteral("Unterlagentexte")};
    case TMaintenance::Vorlagen: return {QStringLiteral("Vorlage")};
    case TMaintenance::Geschaeftsstellen: return {QStringLiteral("GST")};
    case TMaintenance::Berater: return {QStringLiteral("Berater")};
    case TMaintenance::HostEinzel:
    case TMaintenance::HostSammel: break;
    }
    return {};
}

void emptyAll(kelmirad::Database &db, const QStringList &tables)
{
    if (tables.isEmpty())
        return;
    // One transaction spans the whole list: a DELETE that throws skips commit(), so the tables
    // before it are not emptied on their own.
    kelmirad::Transaction unit(db);
    for (const QString &table : tables)
        db.exec(QStringLiteral("DELETE FROM ") + table);
    unit.commit();
}

} // namespace

int TMaintenance::EmptyTables(const QList<Table> &tables)
{
    if (!interaction().confirm(QStringLiteral("Sie werden die ausgewählten Datentabellen leeren. (Einstellungen bleiben erhalten)\n"
                                              "Sind Sie sicher?")))
        return 0;
    // Worded the other way round: here a yes means stop, so only a yes followed by a no goes on to
    // delete.
    if (interaction().confirm(QStringLiteral("Wollen Sie lieber doch abbrechen?")))
        return 0;
    const QString failed = QStringLiteral("Datentabellen NICHT korrekt geleert.");
    try {
        QStringList main;
        QStringList host;
        // Walks a fixed order and looks each entry up in the argument, so the caller's order and
        // duplicates do not matter. For {Kunden, Aktionen, Kunden}, main gets the six tables of
        // Aktionen and then Kunde once.
        for (Table table : {Aktionen, Empfaenger, Kunden, Unterlagentexte, Vorlagen, Geschaeftsstellen, Berater, HostEinzel, HostSammel}) {
            if (!tables.contains(table))
                continue;
            main += mainTables(table);
            if (table == HostEinzel || table == HostSammel) {
                // Thrown while the names are still being collected, before anything is deleted in
                // either database.
                if (!DataModuleHost)
                    throw DatabaseError(QStringLiteral("Die Host-Datenbank ist nicht geöffnet."));
                const TCentralVar &cv = CentralVar();
                host << DataModuleHost->CheckedTable(table == HostEinzel ? cv.TableNameEinzel : cv.TableNameSammel);
            }
        }
        if (!main.isEmpty() && !DataModuleDaten)
            throw DatabaseError(QStringLiteral("Die Datenbank ist nicht geöffnet."));
        if (!main.isEmpty())
            emptyAll(DataModuleDaten->DatabaseDaten, main);
        // The main database is already committed at this point, so a failure on the host side
        // returns -1 with the chosen main tables empty.
        if (!host.isEmpty())
            emptyAll(DataModuleHost->DataBaseHost, host);
        // The dialog's other jobs must not find the branches and advisers that were just deleted.
        if (tables.contains(Geschaeftsstellen) && cGST)
            cGST->GetGSTCache().ClearCache();
        if (tables.contains(Berater) && cBerater) {
            cBerater->GetBeraterCache().ClearCache();
            cBerater->GetDCBeraterCache().ClearCache();
        }
    } catch (const DatabaseError &e) {
        interaction().information(failed + QStringLiteral("\n") + e.message());
        return -1;
    }
    interaction().information(QStringLiteral("Alle Datentabellen korrekt geleert.\nProgrammstartet neu."));
    return 1;
}

int TMaintenance::CreateBeraterdaten(TModeDruck kind)
{
    if (!DataModuleHost || !SBIni || !cGST || !cBerater)
        return -1;
    const QString folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed();
    const QString extension = SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed();
    const QString sample = QDir(folder).filePath((kind == mEinzeldruck ? QStringLiteral("Einzelbrief") : QStringLiteral("Sammelbrief")) + extension);
    // A single failure turns this to -1 for good and the loop goes on; a DatabaseError ends the
    // job at once.
    int result = 1;
    try {
        const TCentralVar &cv = CentralVar();
        const QString table = DataModuleHost->CheckedTable(kind == mEinzeldruck ? cv.TableNameEinzel : cv.TableNameSammel);
        // One row per template and adviser unit: a delivery holds thousands of letters for a few of each.
        QSqlQuery rows = DataModuleHost->DataBaseHost.exec(
            QStringLiteral("SELECT DISTINCT BRIEF_NAME, EMPF_GST, EMPF_SC, EMPF_BP FROM ") + table);
        // The same template name comes back for each adviser unit that uses it. It is remembered
        // before it is checked, so a bad name or a failed copy is reported once. The rows (A, 1,
        // 0, 1) and (A, 1, 0, 2) look for the file of A once, but each goes on to its own adviser.
        QSet<QString> templates;
        while (rows.next()) {
            const QString name = rows.value(0).toString().trimmed();
            if (!templates.contains(name)) {
                templates.insert(name);
                // The name becomes part of a path, so it is checked before the file name is built
                // from it.
                if (!TVorlage::IsValidName(name)) {
                    interaction().warning(QStringLiteral("Der Vorlagenname \"") + name
                                          + QStringLiteral("\" ist kein gültiger Dateiname und wird übersprungen."));
                    result = -1;
                } else {
                    const QString file = QDir(folder).filePath(name + extension);
                    // An existing template is left alone, and QFile::copy does not overwrite
                    // either. A missing sample file makes the copy fail and ends in the same
                    // warning.
                    if (!QFileInfo::exists(file) && !QFile::copy(sample, file)) {
                        interaction().warning(QStringLiteral("Die Vorlage ") + file + QStringLiteral(" konnte nicht aus ") + sample
                                              + QStringLiteral(" erstellt werden."));
                        result = -1;
                    }
                }
            }
            // toInt() returns 0 for text it cannot convert, so a blank or non-numeric column
            // counts as 0.
            const int gst = rows.value(1).toString().trimmed().toInt();
            const int sc = rows.value(2).toString().trimmed().toInt();
            const int bp = rows.value(3).toString().trimmed().toInt();
            const QString number = QString::number(gst);
            bool isNew = false;
            // Test data derived from the number alone: branch 12 gets the short name "Gst. 12".
            TGSTFullRec branch;
            branch.gst = gst;
            branch.BezeichnungLang = QStringLiteral("Geschäftsstelle ") + number;
            branch.Bezeichnungkurz = QStringLiteral("Gst. ") + number;
            branch.Strasse = QStringLiteral("Teststraße");
            branch.Haus_Nr = QStringLiteral("1");
            branch.Postleitzahl = QStringLiteral("12345");
            branch.Ort = QStringLiteral("Teststadt");
            branch.Telefon = QStringLiteral("0123 4567-0");
            branch.Fax = QStringLiteral("0123 4567-99");
            branch.EMail = QStringLiteral("gst") + number + QStringLiteral("@example.com");
            if (cGST->PutGST(false, isNew, branch) != 1)
                result = -1;
            // The branch step has already run for this row, so only the adviser is skipped and an
            // existing one keeps its data.
            if (cBerater->Existberater(gst, sc, bp))
                continue;
            TBeraterRec adviser;
            adviser.gst = gst;
            adviser.sc = sc;
            adviser.bp = bp;
            adviser.beraternummer = TBerater::CalcBeraterNr(gst, sc, bp);
            adviser.Anrede = QStringLiteral("Frau");
            adviser.Vorname = QStringLiteral("Test");
            adviser.Name = QStringLiteral("Beraterin ") + BuildBeraterKey3(gst, sc, bp);
            // The last three digits of the adviser number serve as the extension, without leading
            // zeros: 12345 gives 345, 12005 gives 5.
            adviser.Telefon = QStringLiteral("0123 4567-") + QString::number(adviser.beraternummer % 1000);
            adviser.Telefax = QStringLiteral("0123 4567-99");
            adviser.EMail = QStringLiteral("test.beraterin") + BuildBeraterKey3(gst, sc, bp) + QStringLiteral("@example.com");
            if (cBerater->PutBerater(adviser, true, isNew, false) < 0)
                result = -1;
        }
    } catch (const DatabaseError &e) {
        interaction().error(e.message());
        return -1;
    }
    return result;
}

int TMaintenance::CreateMissingDocuments()
{
    if (!cVorlage || !cUnterlage)
        return -1;
    // Both calls run before their results are combined, so trouble with the templates does not
    // keep the attachments from being made. Results of 1 and 0 give -1.
    const int templates = cVorlage->Plausi(true, false);
    const int papers = cUnterlage->Plausi(true);
    return templates == 1 && papers == 1 ? 1 : -1;
}
