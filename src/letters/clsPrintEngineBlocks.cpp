/*
 * Fills the parts of a letter whose length varies: one block of paper lines per customer, the info
 * texts belonging to those papers, and the signatures. Everything works through the shared cursor:
 * a marker or placeholder is searched from the top of the text, a file is inserted or text typed
 * there, and the marker is deleted once nothing more has to go in front of it. Papers and
 * customers come from the job's block data, not from a query per letter. The paper step also
 * leaves the paper names in a cache that the info text step reads, so papers have to be filled
 * first. Failures of the cursor arrive as exceptions and become numbered reports.
 */
#include "clsPrintEngineJob.h"

#include "CentralVar.h"
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DokumentTools.h"
#include "FileLookup.h"
#include "clsBerater.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsKundeUnterlagen.h"
#include "clsUnterlage.h"
#include "RecordSet.h"
#include "HostMarker.h"
#include "tools.h"

#include <QDir>
#include <QFileInfo>

using kelmirad::DocxError;
using kelmirad::FileLookup;
using kelmirad::dokument::PerfScope;

namespace {

// An info text name equal to this value is skipped in the same way as an empty name.
const QString Fail = QStringLiteral("@FAIL@");
// Key date of a paper whose key date is no date: printed as "aktuell".
const QDate NoKeyDate(2500, 12, 31);

// Expects day, month and year with leading zeros: "31.12.2023" gives that day at midnight, while
// "31.02.2023", "1.1.2023" or an empty text gives NoKeyDate.
QDateTime keyDate(const QString &stichtag)
{
    const QDate date = QDate::fromString(stichtag.trimmed(), QStringLiteral("dd.MM.yyyy"));
    return QDateTime(date.isValid() ? date : NoKeyDate, QTime(0, 0));
}

// A replaced entry is printed all the same when its key date is the catalogue's key day.
bool isKeyDay(const QDateTime &date)
{
    // Reads the row the catalogue query stands on, so the caller has to locate the paper right
    // before the call.
    if (!cUnterlage->Query().value(QStringLiteral("StichtagActive")).toBool())
        return false;
    // Without a year, or with one of 0 or less, the key day recurs yearly: day 31 and month 12
    // match both 31.12.2022 and 31.12.2023. With year 2023 only the latter matches.
    const QVariant year = cUnterlage->Query().value(QStringLiteral("StichtagJahr"));
    return date.date().day() == cUnterlage->Query().value(QStringLiteral("StichtagTag")).toInt()
        && date.date().month() == cUnterlage->Query().value(QStringLiteral("StichtagMonat")).toInt()
        && (year.isNull() || year.toInt() <= 0 || date.date().year() == year.toInt());
}

} // namespace

// One line of a customer's paper table, its fields in the order in which they are typed into
// neighbouring cells.
struct TclsPrintEngine::PaperLine {
    QString text;
    QString date;
    QString mahnstufe;
};

// The search restarts at the top on each call, so callers need not place the cursor, but they lose
// its former position. With several occurrences the first one is taken, which is what lets
// customer blocks be filled one after the other.
int TclsPrintEngine::wdFindText(const QString &finds)
{
    if (!xCursor)
        return -1;
    try {
        xCursor->moveToStoryStart();
        if (!xCursor->find(finds))
            return 0;
        // A hit counts only when the selected text equals the wanted text apart from upper and
        // lower case.
        return xCursor->selectedText().compare(finds, Qt::CaseInsensitive) == 0 ? 1 : 0;
    } catch (const DocxError &) {
        return -1;
    }
}

// Removes the cursor's paragraph only if it is empty: 1 removed, 0 it holds text and stays, -1 the
// cursor failed. Callers treat 0 as success.
int TclsPrintEngine::wdDeleteLeerzeile()
{
    try {
        xCursor->moveToParagraphStart();
        xCursor->extendByCharacter();
        // The first character of a paragraph is its paragraph mark only when nothing stands before
        // the mark.
        if (xCursor->selectedText() != QLatin1String("\r"))
            return 0;
        xCursor->deleteCharacters();
        return 1;
    } catch (const DocxError &) {
        return -1;
    }
}

// Reads the marker word once, lets each customer insert a block in front of it, and removes it at
// the end. Returns 1 at once for a letter without an Aktionsnummer, leaving the text as it is.
int TclsPrintEngine::wdFillUnterlagen(int dokID)
{
    if (xDocRec.aktionsnummer == 0)
        return 1;
    PerfScope timer(QStringLiteral("FillUnterlage"));
    QString marker;
    try {
        xCursor->moveToStoryStart();
        if (xCursor->find(QStringLiteral("@@@"))) {
            // The marker is the whole word beginning with @@@, and its text later forms the start
            // of the block file's name. Extending by a word may take in blanks, hence the
            // trimming.
            xCursor->extendByWord();
            marker = xCursor->selectedText().trimmed();
            xCursor->moveToParagraphStart();
        }
    } catch (const DocxError &) {
        return Report(111, QString());
    }

    // The letter's customers and papers were read with its block of letters; the papers go by customer.
    const QList<TDokKunderec> customers = xJob->blockCustomers.value(dokID);
    // The map is keyed by customer line alone and lives in the job, so the preceding letter's
    // papers are dropped first.
    xJob->papers.clear();
    if (!customers.isEmpty()) {
        for (const TDokKundeUnterRec &row : xJob->blockPapers.value(dokID))
            xJob->papers[row.DokumentKundeLnr].append(row);
    }
    // The marker stays in place through this loop because each customer searches for it again.
    // Blocks go in before its paragraph, so they follow the order of the list.
    for (const TDokKunderec &k : customers) {
        DebugText(QStringLiteral("Hier kommt ein Kunde"));
        if (wdFillUnterlagenKunde(marker, k.KundePersnr, k.DokKundeLnr) != 1)
            return -1;
    }
    // Reached with an empty marker only when the letter has no customers, since the first customer
    // would have failed with report 115.
    if (marker.isEmpty())
        return 1;

    const int found = wdFindText(marker);
    if (found == 0)
        return Report(113, QStringLiteral("Marke ") + marker + QStringLiteral(" nicht gefunden."));
    try {
        if (found < 0)
            throw DocxError(marker);
        // The blanks after the marker go with it, then its paragraph mark.
        xCursor->extendByWord();
        // If the selection already includes the paragraph mark, one deletion is enough; a second
        // would reach into the following paragraph.
        const bool withMark = xCursor->selectedText().endsWith(QLatin1Char('\r'));
        xCursor->deleteCharacters();
        if (!withMark)
            xCursor->deleteCharacters();
        // The line above the removed marker is deleted too if it is empty, so no gap remains after
        // the last block.
        xCursor->moveUp();
        if (wdDeleteLeerzeile() < 0)
            throw DocxError(marker);
    } catch (const DocxError &) {
        return Report(114, QString());
    }
    return 1;
}

// Inserts one customer's block file before the marker, fills its placeholders and types the paper
// lines into its table. The insertion comes first because the placeholders to be filled arrive
// with the file.
int TclsPrintEngine::wdFillUnterlagenKunde(const QString &marker, const QString &kundePersnr, int dokKundeLnr)
{
    const int found = wdFindText(QStringLiteral("@@@"));
    if (found < 0)
        return Report(116, marker);
    if (found == 0 || marker.isEmpty())
        return Report(115, QStringLiteral("Variable @@@ im Briefvorlage nicht vorhanden."));
    // Worked out before anything is inserted. The replaced flags are recorded here even when the
    // customer ends up without a block.
    const QList<PaperLine> lines = PaperLines(dokKundeLnr);
    // A customer with nothing to hand in gets no block: a heading over an empty list asks for nothing.
    if (lines.isEmpty())
        return 1;
    // A customer number equal to the host marker value selects the "empf" file, filled from the
    // recipient; other numbers select the "kunde" file. A marker "@@@x" thus leads to "@@@xkunde"
    // or "@@@xempf" plus the job's Word extension.
    const bool ownCustomer = kundePersnr.trimmed() != hostMarkerValue();
    const QString name = marker + (ownCustomer ? QStringLiteral("kunde") : QStringLiteral("empf")) + xJob->wordExtension;
    const QString blockFile = TemplateFile(xJob->templateFolder, name);
    try {
        xCursor->moveToParagraphStart();
        DebugText(QStringLiteral("vor Einfügen Unterlagendokument"));
        // The empty message makes the handler below report just the path where the file was
        // expected.
        if (blockFile.isEmpty())
            throw DocxError(QString());
        InsertFile(blockFile);
        DebugText(blockFile + QStringLiteral(" eingefügt."));
    } catch (const DocxError &e) {
        const QString path = blockFile.isEmpty() ? QDir(xJob->templateFolder).filePath(name) : blockFile;
        return Report(117, e.message().isEmpty() ? path : path + QStringLiteral(": ") + e.message());
    }
    DebugText(QStringLiteral("nach Einfügen Unterlagendokument"));

    if (ownCustomer) {
        DebugText(QStringLiteral("vor dem Einfügen der Kundendaten"));
        if (cKunde->GetKunde(kundePersnr, xKundeRec, xJob->blockKunden) != 1)
            return Report(118, kundePersnr);
        if (wdFillKundeIntern(xKundeRec) != 1)
            return Report(119, kundePersnr);
        DebugText(QStringLiteral("nach dem Einfügen der Kundendaten"));
    } else {
        // The recipient's block also has its customer placeholders filled, from a fresh record, so
        // that no values of the customer before it show up.
        xKundeRec.CreateNew();
        if (LoadEmpfaenger() != 1)
            return -1;
        if (wdFillKundeIntern(xKundeRec) != 1)
            return Report(120, kundePersnr);
        DebugText(QStringLiteral("vor dem Einfügen der Empfängerdaten"));
        if (wdFillEmpfaengerIntern() != 1)
            return Report(120, kundePersnr);
        DebugText(QStringLiteral("nach dem Einfügen der Empfängerdaten"));
    }

    // Earlier blocks have lost their {UNTERLAGEN} already, so the first hit belongs to the block
    // just inserted. Deleting it leaves the cursor in the cell where the first paper line starts.
    const int unterlagen = wdFindText(QStringLiteral("{UNTERLAGEN}"));
    if (unterlagen == 0)
        return Report(121, QStringLiteral("Marke {UNTERLAGEN} nicht gefunden."), 50);
    try {
        if (unterlagen < 0)
            throw DocxError(blockFile);
        xCursor->deleteCharacters();
    } catch (const DocxError &) {
        return Report(122, blockFile);
    }
    return TypePaperLines(lines);
}

// Groups the customer's papers by name and key date, then decides entry by entry whether it is
// printed or counts as replaced. The catalogue's EinmalDruckCn limits how many entries of one
// paper are printed.
QList<TclsPrintEngine::PaperLine> TclsPrintEngine::PaperLines(int dokKundeLnr)
{
    QList<PaperLine> lines;
    QHash<QString, int> manual;
    TclsKundeUnterlagen papers(dokKundeLnr);
    for (const TDokKundeUnterRec &row : std::as_const(xJob->papers[dokKundeLnr])) {
        if (row.ErsetztManuell) {
            // A manually replaced entry is not printed, yet it uses up one of the paper's allowed
            // prints. Names are counted trimmed and in lower case, matching the lookup below.
            ++manual[row.Unterlagentext.trimmed().toLower()];
            continue;
        }
        papers.Append(row.Unterlagentext, keyDate(row.Stichtag), row.Lnr, row.Mahnstufe);
        // Info texts are later looked up for the names collected here. Manually replaced papers
        // are left out, while those replaced by the print limit are included.
        xUnterlagenCache->Write({row.Unterlagentext});
    }

    for (int i = 0; i < papers.getCount(); ++i) {
        const TclsKundeUnterlage &paper = *papers.getKundeUnterlage(i);
        const int n = manual.value(paper.xUnterlageName.trimmed().toLower());
        const bool inCatalogue = cUnterlage->LocateInQuery(paper.xUnterlageName, true);
        const QVariant once = inCatalogue ? cUnterlage->Query().value(QStringLiteral("EinmalDruckCn")) : QVariant();
        // A paper missing from the catalogue, or one without a limit, gets 999, which in practice
        // means no limit.
        const int einmalDruckCn = once.isNull() ? 999 : once.toInt();
        for (int k = 0; k < paper.getCount(); ++k) {
            const TclsUnterlageStichtag &entry = *paper.getStichtag(k);
            // With a limit of 2 and one manually replaced entry, k = 0 gives 1 and is printed,
            // while k = 1 gives 2 and is replaced. A limit of 0 replaces all entries except those
            // on the key day.
            bool replaced = k + n >= einmalDruckCn;
            // Located again because isKeyDay reads the query's current row, and other catalogue
            // calls are made between entries.
            if (replaced && inCatalogue && cUnterlage->LocateInQuery(paper.xUnterlageName, true) && isKeyDay(entry.xStichtag))
                replaced = false;
            // Both outcomes are recorded, so printed entries are also listed, with the flag false.
            xErsetzt.append({dokKundeLnr, entry.xLnr, replaced});
            if (replaced)
                continue;
            if (cError)
                cError->DUMP(2, QStringLiteral("PrintEngine: %1 - %2").arg(xDocRec.dokumentID).arg(paper.xUnterlageName));
            PaperLine line{paper.xUnterlageName,
                           entry.xStichtag.date() == NoKeyDate ? QStringLiteral("aktuell") : entry.xStichtag.toString(QStringLiteral("dd.MM.yyyy")),
                           entry.Mahnstufe};
            cUnterlage->GetUnterlage(paper.xUnterlageName, line.text, line.date);
            lines << line;
        }
    }
    return lines;
}

// Expects the cursor in the first line's text cell and fills text, date and Mahnstufe from there,
// moving cell by cell.
int TclsPrintEngine::TypePaperLines(const QList<PaperLine> &lines)
{
    const TCentralVar &cv = CentralVar();
    try {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // A line spans four cells: three are typed and one is passed over. If the first text
            // is in cell 2, its Mahnstufe is in cell 4 and two steps lead to cell 6 for the next
            // text.
            if (i > 0) {
                xCursor->moveToNextCell();
                xCursor->moveToNextCell();
            }
            xCursor->typeText(DataText(lines[i].text));
            if (cv.ReformatUnterlage) {
                // Leaves and re-enters the cell just typed, so the style is applied with the
                // cursor placed on that cell.
                xCursor->moveToPreviousCell();
                xCursor->moveToNextCell();
                xCursor->setParagraphStyle(cv.ReformatTemplate);
            }
            xCursor->moveToNextCell();
            xCursor->typeText(DataText(lines[i].date));
            xCursor->moveToNextCell();
            xCursor->typeText(DataText(lines[i].mahnstufe));
        }
    } catch (const DocxError &e) {
        return Report(124, e.message());
    }
    DebugText(QStringLiteral("Ende wdFillUnterlageKunde"));
    return 1;
}

// The cache of inserted file names is emptied for each letter but shared by the six kinds: a file
// inserted for one kind is not repeated under a later one.
int TclsPrintEngine::wdFillInfotext()
{
    xInfotextCache->ClearCache();
    for (int kind = 1; kind <= 6; ++kind) {
        if (wdFillInfotextInternal(kind) != 1)
            return -1;
    }
    return 1;
}

// Puts the info text files of one kind before their placeholder, then removes the placeholder and
// an empty line left behind. A template without the placeholder is no failure. Kind 1 uses
// {Infotext}, kind 2 {Infotext2}, and so on.
int TclsPrintEngine::wdFillInfotextInternal(int kind)
{
    const QString placeholder = kind == 1 ? QStringLiteral("{Infotext}") : QStringLiteral("{Infotext%1}").arg(kind);
    const int found = wdFindText(placeholder);
    if (found == 0)
        return 1;
    QString current;
    try {
        if (found < 0)
            throw DocxError(placeholder);
        const QString folder = CentralVar().MyAddPath(mfInfotext, QString());
        QStringList texts;
        for (int more = xUnterlagenCache->GetFirst(); more == 1; more = xUnterlagenCache->GetNext())
            texts << xUnterlagenCache->FieldValue(QStringLiteral("Unterlagentext")).toString();
        for (const QString &text : std::as_const(texts)) {
            const QString name = cUnterlage->GetInfotext(text, kind).trimmed();
            if (name.isEmpty() || name == Fail || xInfotextCache->KeyExist(name.toLower()))
                continue;
            // Noted before the file is looked for, so several papers sharing an info text insert
            // it once, and a name without a file is not searched for again in this letter.
            xInfotextCache->Write({name.toLower()});
            current = name;
            const QString path = TemplateFile(folder, name);
            if (path.isEmpty())
                continue;
            // The insertion before moved the cursor, so the placeholder is searched anew; each
            // file lands behind the ones already inserted.
            wdFindText(placeholder);
            xCursor->moveToParagraphStart();
            InsertFile(path);
        }
        // From here on a failure concerns the placeholder, so the report must not name the last
        // file.
        current.clear();
        if (wdFindText(placeholder) != 1)
            throw DocxError(placeholder);
        xCursor->deleteCharacters();
        if (wdDeleteLeerzeile() < 0)
            throw DocxError(placeholder);
    } catch (const DocxError &) {
        return Report(129, current);
    }
    return 1;
}

// Returns 1 whatever the groups return: a missing signature is reported with the low severity 20
// and does not stop the letter.
int TclsPrintEngine::wdFillUnterschrift()
{
    FillSignatureGroup(false);
    if (xJob->clerkModule)
        FillSignatureGroup(true);
    return 1;
}

// Handles the four placeholders of one person, two text signatures and two pictures, such as
// {Unterschrift1} and {UGrafik1}, or {SBUnterschrift1} and {SBUGrafik1} for the clerk. Returns
// false if at least one could not be filled.
bool TclsPrintEngine::FillSignatureGroup(bool clerk)
{
    // A template without filled sections has not looked up the letter's people yet.
    if (!xJob->berater && cBerater->GetBerater(xDocRec.beraternr) == 1)
        xJob->berater = Job::Snapshot(cBerater->GetBeraterCache());
    // Looked up here only if the filling of the letter has not done so; a clerk who is not found
    // clears the snapshot, so the preceding letter's clerk cannot sign.
    if (clerk && !xInfoAlreadyHere) {
        xClerkFound = Sachbearbeiter->GetBerater(xDocRec.sachbearbeiternr) == 1;
        xJob->clerk = xClerkFound ? Job::Snapshot(Sachbearbeiter->GetBeraterCache()) : nullptr;
    }
    const TDBCache *person = clerk ? (xClerkFound ? xJob->clerk.get() : nullptr) : xJob->berater.get();
    const QString prefix = clerk ? QStringLiteral("SB") : QString();
    const QString signatureFolder = CentralVar().MyAddPath(mfUnterschrift, QString());
    bool failed = false;
    for (const bool graphic : {false, true}) {
        for (int number = 1; number <= 2; ++number) {
            const QString placeholder = QStringLiteral("{%1%2%3}").arg(prefix, graphic ? QStringLiteral("UGrafik") : QStringLiteral("Unterschrift")).arg(number);
            if (wdFindText(placeholder) != 1)
                continue;
            try {
                // Deleted before the value is examined, so an unknown person or an empty column
                // leaves a blank and not the placeholder's text.
                xCursor->deleteCharacters();
                const QString column = (graphic ? QStringLiteral("Ber_UGrafik%1") : QStringLiteral("Ber_Unterschrift%1")).arg(number);
                const QString value = person ? person->FieldValue(column).toString().trimmed() : QString();
                if (value.isEmpty())
                    continue;
                if (graphic) {
                    // A picture may be given as the path of an existing file or as a name in the
                    // signature folder; text signatures are looked up in the folder only.
                    const QString picture = QFileInfo(value).isFile() ? value : TemplateFile(signatureFolder, value);
                    if (picture.isEmpty())
                        throw DocxError(value);
                    xCursor->insertPicture(picture);
                } else {
                    const QString file = TemplateFile(signatureFolder, value);
                    if (file.isEmpty())
                        throw DocxError(value);
                    InsertFile(file);
                }
            } catch (const DocxError &) {
                // The loop goes on after a failure, so the other signatures are still filled and a
                // single report covers the group.
                failed = true;
            }
        }
    }
    if (failed) {
        // Without a person each field yields an empty value, which the report shows as empty names
        // and zeros.
        const auto field = [person](const char *column) { return person ? person->FieldValue(QLatin1String(column)) : QVariant(); };
        Report(clerk ? 127 : 126,
               QStringLiteral("Evtl. fehlende Unterschriftsdatei bei ") + field("Ber_Name").toString() + QLatin1Char(' ')
                   + field("Ber_Vorname").toString() + QStringLiteral(" - ") + FillZero(field("EMPF_GST").toInt(), 3) + QLatin1Char(' ')
                   + FillZero(field("EMPF_SC").toInt(), 2) + QLatin1Char(' ') + FillZero(field("EMPF_BP").toInt(), 2),
               20);
    }
    return !failed;
}
