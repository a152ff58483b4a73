/*
 * Keeps the rows of the template table in step with the template files on disk. GetVorlagenname,
 * GetVorlagenr and PutVorlage ask VorlagenCache first and then the table; the other row lookups
 * move xQuery directly. xQuery is one shared cursor, so a value, edit or post acts on the row that
 * the last locate found, and the setters locate, edit and then call PostAndCache. Plausi compares
 * each active row with its file and hands a file with a different date to Inventar, which stores
 * the template's fields and the new date in one transaction.
 */
#include "clsVorlage.h"

#include "CentralVar.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsVorlageFeld.h"
#include "FileLookup.h"
#include "Interaction.h"
#include "TemplateFile.h"
#include "tools.h"
#include "uWGCursorStack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

using kelmirad::DatabaseError;
using kelmirad::FileLookup;
using kelmirad::TemplateInventory;

TVorlage *cVorlage = nullptr;

namespace {

// Passed with the reports as their first number; the second number tells the failing step within
// this unit.
constexpr int UnitVorlage = 3;
const QString FailText = QStringLiteral("@FAIL@");

// The hourglass while a template is inventoried, where there is a screen to show it on.
class BusyCursor {
public:
    // The cast gives null for a console application and also when no application object exists, so
    // no cursor is touched there. The answer is kept in a member so that the destructor pops
    // exactly when the constructor pushed.
    BusyCursor() : m_shown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            kelmirad::TWGCursorStack::PushCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyCursor()
    {
        if (m_shown)
            kelmirad::TWGCursorStack::PopCursor();
    }
    // A copy would pop the cursor a second time for a single push.
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    bool m_shown;
};

QString templateFolder()
{
    // Without loaded settings the folder is empty, which VorlagenDatei and CreateFromEinzelbrief
    // treat as "no file to be found".
    return SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha().trimmed() : QString();
}

QString wordExtension()
{
    // Appended to the template name as it stands; no dot is added between the two, so the setting
    // has to bring its own.
    return SBIni ? SBIni->xSystemSettings.xWordExt->ReadAlpha().trimmed() : QString();
}

// File dates count to the second: that is all the database keeps of them.
QDateTime toSecond(const QDateTime &value)
{
    // Takes off the milliseconds: 10:15:30.789 becomes 10:15:30.000. An invalid value is passed
    // through unchanged.
    return value.isValid() ? value.addMSecs(-value.time().msec()) : value;
}

QDateTime fileDate(const QString &file)
{
    // A missing file has no valid modification time and yields DateNotSet() instead.
    const QDateTime modified = QFileInfo(file).lastModified();
    return modified.isValid() ? toSecond(modified) : DateNotSet();
}

bool sameSecond(const QDateTime &a, const QDateTime &b)
{
    // An unset date equals nothing, not even another unset one. A row without an inventory date
    // therefore counts as changed and its template is inventoried.
    if (!a.isValid() || !b.isValid())
        return false;
    // Both sides are brought to local time before date and clock time are compared, so 08:00:00
    // UTC equals 10:00:00 local time in a zone two hours ahead.
    const QDateTime localA = toSecond(a.toLocalTime());
    const QDateTime localB = toSecond(b.toLocalTime());
    return localA.date() == localB.date() && localA.time() == localB.time();
}

// An attachment document as it lies on disk, its path compared without regard to case.
QString findDokument(const QString &folder, const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QString();
    // A blank folder stands for the default attachment folder, the same rule as in
    // CreateDokumentFilePath. The two must agree, because Plausi reports the path built there when
    // the search here finds nothing.
    const QString base = folder.trimmed().isEmpty() ? CentralVar().GetDataPath(mfDokumentanhang) : folder.trimmed();
    return FileLookup::find(base, name);
}

} // namespace

TVorlage::TVorlage(kelmirad::RecordSet &query, kelmirad::RecordSet &dcQuery, TVorlageFeld &vorlageFeld)
    : TclsEntity(query, QStringLiteral("SELECT * FROM Vorlage"), QStringLiteral("Vorlagenr"), QStringLiteral("Vorlage")),
      xVorlageFeld(vorlageFeld)
{
    // The sort column is set before BuildSQL runs. VorlagenCache then works on the same record set
    // that the base class was given.
    AddOrder(QStringLiteral("Vorlagenr"), false);
    BuildSQL();
    VorlagenCache = std::make_unique<TDBCache>(query, QStringLiteral("Vorlagenr"));
    DCVorlagenCache = std::make_unique<TDBCache>(dcQuery, QStringLiteral("Vorlagenr"));
}

bool TVorlage::LocateNr(int vorlagenr)
{
    // On success xQuery stands on the row, and callers read or edit it without searching again. On
    // failure the current row must not be used.
    return FindKey({xKeyField}, {vorlagenr});
}

bool TVorlage::LocateName(const QString &vorlagename)
{
    // Names are compared without regard to case, which the rows held allow alike on both
    // databases; templates are few, so a name missing there has the table read again.
    const QStringList column = {QStringLiteral("Vorlagename")};
    if (xQuery->isOpen() && xQuery->locate(column, {vorlagename}))
        return true;
    // A table that cannot be read counts as "name not found" here; callers see no difference
    // between the two.
    return BuildSQL() >= 0 && xQuery->locate(column, {vorlagename});
}

void TVorlage::PostAndCache()
{
    // The row is posted first so that the cache takes over the stored state. PutVorlage also comes
    // here without an open edit, when just the cache entry is wanted.
    xQuery->post();
    VorlagenCache->Update();
}

void TVorlage::CancelQuietly()
{
    // Called from the handlers of failed writes, where a second exception would keep the first
    // error from being reported. It may also run when the failure came before edit().
    try {
        xQuery->cancel();
    } catch (const DatabaseError &) {
        // Nothing was written; the row stays as read.
    }
}

int TVorlage::PutVorlage(const QString &vorlagenname)
{
    // Finds or creates the template and returns its number. The order is cache, table, insert, so
    // a known name causes no write unless its spelling in the table differs.
    const QString given = vorlagenname.trimmed();
    if (!IsValidName(given)) {
        ReportLine(TSBError::sevError, UnitVorlage, 102, InvalidNameText(given));
        return -1;
    }
    // Letter by letter, so that "ß" stays and the name still names its file.
    const QString name = UpperKeepLetters(given);
    // A negative position means not cached. A hit returns at once and leaves the row alone.
    if (VorlagenCache->Locate(QStringLiteral("Vorlagename"), name) >= 0)
        return VorlagenCache->FieldValue(QStringLiteral("Vorlagenr")).toInt();

    try {
        if (LocateName(name)) {
            // The search ignores case, so the row may be spelled differently. For " mahnung " the
            // name is "MAHNUNG"; a row "Mahnung" is found and rewritten to "MAHNUNG", keeping its
            // number.
            if (xQuery->value(QStringLiteral("Vorlagename")).toString() != name) {
                xQuery->edit();
                xQuery->setValue(QStringLiteral("Vorlagename"), name);
            }
            PostAndCache();
            return xQuery->value(QStringLiteral("Vorlagenr")).toInt();
        }
    } catch (const DatabaseError &e) {
        // The open edit is dropped before the report, so that the shared cursor is not left with a
        // half-changed row.
        CancelQuietly();
        return ReportFatal(UnitVorlage, 101, name + QStringLiteral(": ") + e.message());
    }

    try {
        // The number is drawn and the row stored in one unit, so that a second workstation
        // creating a template at the same time gets the next number; a workstation that stored
        // the same name first keeps its row, and this one takes it.
        xDatabaseHelper->InsertWithNextFreeID(QStringLiteral("Vorlage"), QStringLiteral("Vorlagenr"), [&](int id) {
            // The insert goes to the database directly and does not position xQuery. New templates
            // start as active.
            xQuery->database().insertUnlessPresent(QStringLiteral("Vorlage"),
                                                   {QStringLiteral("Vorlagenr"), QStringLiteral("Vorlagename"), QStringLiteral("Aktiv"),
                                                    QStringLiteral("Brieftyp")},
                                                   {id, name, true, QStringLiteral("E")});
        });
        if (!LocateName(name))
            return ReportFatal(UnitVorlage, 102, name);
        // The number is read from the row found by name, not taken from the drawn id: if another
        // workstation stored the name first, the row carries that workstation's number.
        VorlagenCache->Update();
        return xQuery->value(QStringLiteral("Vorlagenr")).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitVorlage, 102, name + QStringLiteral(": ") + e.message());
    }
}

QString TVorlage::GetVorlagenname(int vorlagenr, QString &name)
{
    // Set first, so that a missing template and a database error both leave "@FAIL@" in the
    // parameter and in the result.
    name = FailText;
    try {
        if (VorlagenCache->Locate(QStringLiteral("Vorlagenr"), vorlagenr) >= 0) {
            name = VorlagenCache->FieldValue(QStringLiteral("Vorlagename")).toString();
        } else if (LocateNr(vorlagenr)) {
            VorlagenCache->Update();
            name = xQuery->value(QStringLiteral("Vorlagename")).toString();
        }
    } catch (const DatabaseError &e) {
        ReportFatal(UnitVorlage, 103, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
    }
    return name;
}

int TVorlage::GetVorlagenr(const QString &vorlagename)
{
    try {
        // The name is looked up as given, without trimming. An unknown name gives -1 without a
        // report, while a database error is reported.
        if (VorlagenCache->Locate(QStringLiteral("Vorlagename"), vorlagename) >= 0)
            return VorlagenCache->FieldValue(QStringLiteral("Vorlagenr")).toInt();
        if (!LocateName(vorlagename))
            return -1;
        VorlagenCache->Update();
        return xQuery->value(QStringLiteral("Vorlagenr")).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitVorlage, 104, vorlagename + QStringLiteral(": ") + e.message());
    }
}

QDateTime TVorlage::GetVorlageDatum(const QString &vorlagename)
{
    // The date comes from the file on disk, not from the Datum column, which holds the date of the
    // last inventory.
    const QString file = VorlagenDatei(vorlagename);
    return file.isEmpty() ? DateNotSet() : fileDate(file);
}

QString TVorlage::GetBriefTyp(int vorlagenr, QString &typ)
{
    // Reads the table without asking the cache. Unlike in GetVorlagenname, a missing row is
    // reported here.
    typ = FailText;
    try {
        if (LocateNr(vorlagenr))
            typ = xQuery->value(QStringLiteral("Brieftyp")).toString();
        else
            ReportFatal(UnitVorlage, 109, QString::number(vorlagenr));
    } catch (const DatabaseError &e) {
        ReportFatal(UnitVorlage, 110, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
    }
    return typ;
}

int TVorlage::SetBriefTyp(int vorlagenr, const QString &typ)
{
    try {
        // A missing template is reported before any edit is opened, so nothing has to be cancelled
        // on this path.
        if (!LocateNr(vorlagenr))
            return ReportFatal(UnitVorlage, 107, QString::number(vorlagenr));
        xQuery->edit();
        xQuery->setValue(QStringLiteral("Brieftyp"), typ);
        PostAndCache();
        return 1;
    } catch (const DatabaseError &e) {
        CancelQuietly();
        return ReportFatal(UnitVorlage, 108, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
    }
}

// Has no return value, so a caller that must tell a missing template from an empty group has to
// preset AGroupIdent with a value of its own.
void TVorlage::GetGroupIdent(int AVorlageNr, QString &AGroupIdent)
{
    try {
        if (LocateNr(AVorlageNr))
            AGroupIdent = xQuery->value(QStringLiteral("GroupIdent")).toString();
    } catch (const DatabaseError &) {
        // Left as the caller set it, as for a missing template.
    }
}

void TVorlage::GetMahnstufe(int AVorlageNr, QString &AMahnstufe)
{
    try {
        if (LocateNr(AVorlageNr))
            AMahnstufe = xQuery->value(QStringLiteral("Mahnstufe")).toString();
    } catch (const DatabaseError &) {
        // Left as the caller set it, as for a missing template.
    }
}

int TVorlage::SetGroupIdentMahnstufe(int AVorlageNr, const QString &AGroupIdent, const QString &AMahnstufe)
{
    try {
        if (!LocateNr(AVorlageNr))
            return ReportFatal(UnitVorlage, 107, QString::number(AVorlageNr));
        // Both columns are changed within one edit and posted together, so a refused write changes
        // neither.
        xQuery->edit();
        xQuery->setValue(QStringLiteral("GroupIdent"), AGroupIdent);
        xQuery->setValue(QStringLiteral("Mahnstufe"), AMahnstufe);
        PostAndCache();
        return 1;
    } catch (const DatabaseError &e) {
        CancelQuietly();
        return ReportFatal(UnitVorlage, 108, QString::number(AVorlageNr) + QStringLiteral(": ") + e.message());
    }
}

int TVorlage::SwitchVorlage(const QString &vorlagename, bool aktiv)
{
    try {
        // An unknown name returns -1 without a report. Switching a template off also takes it out
        // of the check in Plausi, which skips inactive rows.
        if (!LocateName(vorlagename.trimmed()))
            return -1;
        xQuery->edit();
        xQuery->setValue(QStringLiteral("Aktiv"), aktiv);
        PostAndCache();
        return 1;
    } catch (const DatabaseError &e) {
        CancelQuietly();
        return ReportFatal(UnitVorlage, 108, vorlagename + QStringLiteral(": ") + e.message());
    }
}

bool TVorlage::HasPage2(int vorlagenr)
{
    try {
        // The value is read only after a successful locate, since xQuery could otherwise stand on
        // another template. A missing template gives the same false as one without a second page.
        return LocateNr(vorlagenr) && xQuery->value(QStringLiteral("Seite2")).toBool();
    } catch (const DatabaseError &e) {
        ReportFatal(UnitVorlage, 112, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
        return false;
    }
}

int TVorlage::GetVorlagenDokument(int AVorlagenNummer, QString &AOutDokName, QString &AOutDokPfad, int &AOutDokSeitenzahl,
                                  bool &AOutPrintUnterlagen)
{
    // These three are reset before the search, so a result of 0 cannot hand out values of an
    // earlier call. AOutPrintUnterlagen is not reset and keeps the caller's value when the
    // template is missing.
    AOutDokName.clear();
    AOutDokPfad.clear();
    AOutDokSeitenzahl = 0;
    try {
        if (!LocateNr(AVorlagenNummer))
            return 0;
        AOutDokName = xQuery->value(QStringLiteral("Dokument1")).toString().trimmed();
        AOutDokPfad = xQuery->value(QStringLiteral("Dokument1Pfad")).toString().trimmed();
        AOutDokSeitenzahl = xQuery->value(QStringLiteral("Dokument1Seiten")).toInt();
        AOutPrintUnterlagen = xQuery->value(QStringLiteral("UnterlagenAnhangDrucken")).toBool();
        return 1;
    } catch (const DatabaseError &) {
        // A database error gives the same 0 as a missing template and is not reported.
        return 0;
    }
}

int TVorlage::SetVorlagenDokument(int AVorlagenNummer, const QString &ADokName, const QString &ADokPfad, int ADokSeitenzahl,
                                  bool APrintUnterlagen)
{
    try {
        if (!LocateNr(AVorlagenNummer)) {
            // A missing template is shown to the user through interaction() instead of being
            // logged with a number, as database errors are below.
            kelmirad::interaction().error(
                QStringLiteral("Dokumente zur Vorlage konnte nicht gesspeichert werden, da die Vorlage nicht gefunden wurde."));
            return -1;
        }
        xQuery->edit();
        xQuery->setValue(QStringLiteral("Dokument1"), ADokName);
        xQuery->setValue(QStringLiteral("Dokument1Pfad"), ADokPfad);
        xQuery->setValue(QStringLiteral("Dokument1Seiten"), ADokSeitenzahl);
        xQuery->setValue(QStringLiteral("UnterlagenAnhangDrucken"), APrintUnterlagen);
        PostAndCache();
        return 1;
    } catch (const DatabaseError &e) {
        CancelQuietly();
        return ReportFatal(UnitVorlage, 108, QString::number(AVorlagenNummer) + QStringLiteral(": ") + e.message());
    }
}

bool TVorlage::GetDokumentVorlagenAnhang(int ADokumentID, QString &AAnhang)
{
    try {
        QSqlQuery letter = xQuery->database().exec(QStringLiteral("SELECT Vorlagenr FROM Dokument WHERE DokumentID=?"), {ADokumentID});
        if (!letter.next())
            return false;
        // The number is copied out before finish() releases the statement; only then does LocateNr
        // run its own search on the template table.
        const int vorlagenr = letter.value(0).toInt();
        letter.finish();
        if (!LocateNr(vorlagenr))
            return false;
        const QString found = findDokument(xQuery->value(QStringLiteral("Dokument1Pfad")).toString(),
                                           xQuery->value(QStringLiteral("Dokument1")).toString());
        if (found.isEmpty())
            return false;
        // AAnhang changes only when the file exists. On every false result it stays as the caller
        // set it.
        AAnhang = found;
        return true;
    } catch (const DatabaseError &) {
        return false;
    }
}

QString TVorlage::CreateDokumentFilePath(const QString &folder, const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty())
        return QString();
    // Builds the path without looking at the disk, so that a missing file can still be named in a
    // message. "C:\Anlagen" and "info.pdf" give "C:\Anlagen/info.pdf"; a folder already ending in
    // either slash gets no second one.
    QString base = folder.trimmed().isEmpty() ? CentralVar().GetDataPath(mfDokumentanhang) : folder.trimmed();
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    return base + name;
}

bool TVorlage::IsValidName(const QString &name)
{
    return FileLookup::isPlainName(name);
}

QString TVorlage::InvalidNameText(const QString &name)
{
    return QStringLiteral("Ungültiger Vorlagenname \"%1\": ein Vorlagenname darf nicht leer sein, kein \"/\" und kein \"\\\" "
                          "enthalten und nicht \".\" oder \"..\" lauten.")
        .arg(name);
}

QString TVorlage::VorlagenDatei(const QString &name) const
{
    // A name from the host data must not lead out of the template folder.
    const QString folder = templateFolder();
    if (folder.isEmpty() || !FileLookup::isPlainName(name))
        return QString();
    // The extension is added after trimming, so with ".dotx" the name "MAHNUNG " leads to
    // "MAHNUNG.dotx". The result is empty when no such file exists.
    return FileLookup::find(folder, name.trimmed() + wordExtension());
}

QString TVorlage::CreateFromEinzelbrief(const QString &name) const
{
    // Returns an empty string on success and otherwise the reason, which Plausi appends to its
    // report.
    const QString folder = templateFolder();
    const QString model = QStringLiteral("Einzelbrief") + wordExtension();
    const QString source = folder.isEmpty() ? QString() : FileLookup::find(folder, model);
    if (source.isEmpty())
        return QStringLiteral("die Vorlage ") + model + QStringLiteral(" fehlt im Vorlagen-Ordner ") + folder + QLatin1Char('.');
    const QString target = QDir(folder).filePath(name.trimmed() + wordExtension());
    QFile file(source);
    // QFile::copy does not overwrite: if the target already exists, the copy fails and the
    // existing template is kept.
    if (!file.copy(target))
        return source + QStringLiteral(" kann nicht nach ") + target + QStringLiteral(" kopiert werden: ") + file.errorString();
    return QString();
}

int TVorlage::Plausi(bool allowcreate, bool onlyreinvent)
{
    // The rows are read first: the inventory reads the table again while the check goes on.
    QList<Checked> templates;
    if (BuildSQL() < 0)
        return ReportFatal(UnitVorlage, 106, QStringLiteral("Die Vorlagen-Tabelle kann nicht gelesen werden."));
    // Copies what the check needs from each row, because WriteInventarDatum rereads the table and
    // moves xQuery while the list below is still being worked through.
    for (bool ok = xQuery->first(); ok; ok = xQuery->next()) {
        const QString name = xQuery->value(QStringLiteral("Vorlagename")).toString().trimmed();
        if (!xQuery->value(QStringLiteral("Aktiv")).toBool() || name.isEmpty())
            continue;
        templates.append({xQuery->value(QStringLiteral("Vorlagenr")).toInt(), name, xQuery->value(QStringLiteral("Dokument1")).toString(),
                          xQuery->value(QStringLiteral("Dokument1Pfad")).toString(), xQuery->value(QStringLiteral("Datum")).toDateTime()});
    }

    // Findings such as a missing attachment turn this to -1 and the loop goes on. A template that
    // cannot be created or inventoried ends the check at once, leaving the later ones unchecked.
    int result = 1;
    for (const Checked &entry : templates) {
        if (!onlyreinvent) {
            // Empty when the row names no attachment, which is no finding. Otherwise the path
            // serves as the text for the report, and findDokument decides whether the file is
            // there.
            const QString anhang = CreateDokumentFilePath(entry.dokumentPfad, entry.dokument);
            if (!anhang.isEmpty() && findDokument(entry.dokumentPfad, entry.dokument).isEmpty()) {
                ReportLine(TSBError::sevWarning, UnitVorlage, 109, QStringLiteral("  Bei Vorlage ") + entry.name + QStringLiteral(" ist das Anhangsdokument ") + anhang
                              + QStringLiteral(" in der Vorlagen-Tabelle hinterlegt, aber nicht vorhanden."));
                result = -1;
            }
        }

        QString file = VorlagenDatei(entry.name);
        // With onlyreinvent a template without a file is passed over silently: it is neither
        // created nor reported, and the result stays as it was.
        if (file.isEmpty() && !onlyreinvent) {
            // VorlagenDatei also returns empty for a name that is not a plain file name. Such a
            // name must not reach the copy, where it would form the target path, so it is reported
            // as missing.
            if (allowcreate && FileLookup::isPlainName(entry.name)) {
                const QString why = CreateFromEinzelbrief(entry.name);
                if (!why.isEmpty())
                    return ReportFatal(UnitVorlage, 106, QStringLiteral("  Vorlage ") + entry.name + QStringLiteral(" kann nicht erzeugt werden: ") + why);
                ReportLine(TSBError::sevWarning, UnitVorlage, 114, QStringLiteral("  Vorlage ") + entry.name
                              + QStringLiteral(" ist in der Vorlagen-Tabelle hinterlegt, aber im Vorlagen-Ordner nicht vorhanden. -> Vorlage wurde erzeugt."));
                // Looked up again so that the new copy passes through the date comparison below
                // and is inventoried in the same run.
                file = VorlagenDatei(entry.name);
            } else {
                ReportLine(TSBError::sevError, UnitVorlage, 113, QStringLiteral("  Vorlage ") + entry.name
                              + QStringLiteral(" ist in der Vorlagen-Tabelle hinterlegt, aber im Vorlagen-Ordner nicht mehr vorhanden."));
                result = -1;
            }
        }

        // A file stamped 10:15:30.789 matches a stored 10:15:30. A date that differs in either
        // direction counts as changed, so an older file put back is inventoried too.
        if (!file.isEmpty() && !sameSecond(fileDate(file), entry.datum)) {
            ReportLine(TSBError::sevInfo, UnitVorlage, 115, QStringLiteral("  Vorlage ") + entry.name + QStringLiteral(" wurde geändert und wird neu inventarisiert."));
            int inventoried = -1;
            try {
                // Exceptions are turned into -1, so that every failed inventory ends in the one
                // report below.
                inventoried = Inventar(entry.nr, file);
            } catch (const std::exception &) {
                inventoried = -1;
            }
            // A template whose fields are unknown cannot be filled: the check fails.
            if (inventoried != 1)
                return ReportFatal(UnitVorlage, 105, QString::number(entry.nr));
        }
    }
    return result;
}

int TVorlage::Inventar(int vorlagenr, const QString &filename)
{
    BusyCursor busy;
    // The file is read before anything is changed, so that a file that cannot be read leaves
    // the last inventory and date as they are.
    std::optional<TemplateInventory> inventory;
    // The call can succeed and still leave the inventory empty; that case is handled in the
    // transaction below.
    if (xVorlageFeld.ReadVorlage(vorlagenr, filename, inventory) < 0)
        return -1;

    kelmirad::Database &db = xQuery->database();
    bool stored = false;
    // What was read or cached inside a unit that was rolled back is gone again, also when a report
    // of a step raised; the unit has ended by the time this runs.
    const auto forget = qScopeGuard([&] {
        // After a commit the cache and the record sets are right and nothing has to be reread.
        if (stored)
            return;
        // Runs while a failure unwinds: nothing here may raise.
        const NonInteractiveScope quiet;
        // The cache is emptied and both record sets are read again, so that later lookups do not
        // return values that the rollback took back.
        VorlagenCache->ClearCache();
        BuildSQL();
        xVorlageFeld.Requery();
    });
    try {
        // Declared inside the try block, so the unit has ended before the handler reports and
        // before the guard above rereads the tables.
        kelmirad::Transaction unit(db);
        // The steps run in order and stop at the first result other than 1, which skips the
        // commit. Without an inventory the old fields are cleared and committed, but the date is
        // not written; a file whose date differed is therefore picked up again by the next Plausi.
        if (xVorlageFeld.ClearVorlage(vorlagenr) == 1
            && (!inventory
                || (xVorlageFeld.StoreVorlage(vorlagenr, *inventory) == 1
                    && WriteInventarDatum(vorlagenr, kelmirad::TemplateFile::locate(filename), inventory->hasPage2) == 1))) {
            unit.commit();
            // Set after the commit, so a commit that raises still counts as not stored and the
            // guard cleans up.
            stored = true;
        }
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitVorlage, 111, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
    }
    return stored ? 1 : -1;
}

int TVorlage::WriteInventarDatum(int vorlagenr, const QString &file, bool hasPage2)
{
    try {
        // The table is read again before the row is located, which moves xQuery away from wherever
        // the caller had left it.
        if (BuildSQL() < 0 || !LocateNr(vorlagenr))
            return ReportFatal(UnitVorlage, 111, QString::number(vorlagenr));
        xQuery->edit();
        // Written through the same fileDate that Plausi compares with, so an unchanged file
        // matches at the next check and is not inventoried again.
        xQuery->setValue(QStringLiteral("Datum"), fileDate(file));
        xQuery->setValue(QStringLiteral("Seite2"), hasPage2);
        PostAndCache();
        return 1;
    } catch (const DatabaseError &e) {
        // The edit is cancelled here, and the result other than 1 makes Inventar leave its
        // transaction without a commit, so the newly stored fields go as well.
        CancelQuietly();
        return ReportFatal(UnitVorlage, 111, QString::number(vorlagenr) + QStringLiteral(": ") + e.message());
    }
}
