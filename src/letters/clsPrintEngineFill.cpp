/*
 * Fills the placeholders of one letter. wdFillDoc goes through the stories of sections 1 to 5 and
 * runs the steps for document, recipient, adviser, clerk and branch on each; the first story looks
 * the data up, and later ones reuse what the job and the engine kept. The steps replace text
 * through wdReplaceOne or wdReplaceOneBookmark, which act on the current xStory and mask braces in
 * the values with DataText. Papers, info text and signature follow in the body, and
 * RestoreDataBraces comes last.
 */
#include "clsPrintEngineJob.h"

#include "CentralVar.h"
#include "DocxCursor.h"
#include "DocxDocument.h"
#include "DocxError.h"
#include "DokumentTools.h"
#include "clsBerater.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsGST.h"
#include "clsIni.h"
#include "clsModule.h"
#include "clsVorlageFeld.h"
#include "tools.h"

#include <QThread>

using kelmirad::DocxCursor;
using kelmirad::DocxError;
using kelmirad::DocxSection;
using kelmirad::DocxStory;
using kelmirad::dokument::PerfScope;

namespace {

// Braces of values stand in as private characters until the letter is complete, so that a value
// holding "{Name}" is never taken for a placeholder.
constexpr QChar OpenBrace(0xE000);
constexpr QChar CloseBrace(0xE001);

// Character 11, which Word uses for a line break inside a paragraph, so a value of several lines
// can stay in one paragraph.
const QString VTab(QChar(11));

QString text(const TDBCache &cache, const char *column)
{
    return cache.FieldValue(QLatin1String(column)).toString();
}

bool flag(const TDBCache &cache, const char *column)
{
    const QVariant value = cache.FieldValue(QLatin1String(column));
    return value.isValid() && !value.isNull() && value.toBool();
}

// First name and surname, or the first name as stored when there is no surname.
QString fullName(const QString &vorname, const QString &name)
{
    if (name.trimmed().isEmpty())
        return vorname;
    // Trimmed because an empty first name with the surname "Meier" would otherwise leave a leading
    // space.
    return (vorname + QLatin1Char(' ') + name).trimmed();
}

QString crlfToVTab(QString value)
{
    return value.replace(QStringLiteral("\r\n"), VTab);
}

// An adviser's or clerk's address, with "EMail umbrechen" on broken after its "@"; an address
// without "@" or without a local part gives nothing, rather than a lone "@" and an empty line.
QString mailPlaceholder(const QString &address)
{
    if (!SBIni->xBaseSettings.xSplitEMail->ReadBoole())
        return address;
    QString local;
    QString domain;
    if (SplitMail(address, local, domain) < 0 || local.trimmed().isEmpty())
        return QString();
    return local + QLatin1Char('@') + VTab + domain;
}

} // namespace

QString TclsPrintEngine::DataText(const QString &value)
{
    if (!value.contains(QLatin1Char('{')) && !value.contains(QLatin1Char('}')))
        return value;
    // Tells RestoreDataBraces that there is something to turn back; a letter without braces in its
    // data skips the pass over the stories.
    xDataBraces = true;
    QString masked = value;
    masked.replace(QLatin1Char('{'), OpenBrace).replace(QLatin1Char('}'), CloseBrace);
    return masked;
}

// Must run after the letter's last replacement, because a restored "{Name}" looks like any
// placeholder to a later one. Until then a value "A {B}" sits in the text as A, space, U+E000, B,
// U+E001.
void TclsPrintEngine::RestoreDataBraces()
{
    if (!xDataBraces)
        return;
    for (int section = 1; section <= 5; ++section) {
        for (DocxStory *story : xDocument->stories(DocxSection(section))) {
            story->replaceAll(QString(OpenBrace), QStringLiteral("{"));
            story->replaceAll(QString(CloseBrace), QStringLiteral("}"));
        }
    }
}

// Needs xDocRec, xDocument and xJob set for this letter. Gives 1 when the letter is filled, -1
// when a step fails, and Report's result when a DocxError gets this far.
int TclsPrintEngine::wdFillDoc()
{
    // Sends the steps of the first story back to the lookups, since what they kept belongs to the
    // previous letter.
    xInfoAlreadyHere = false;
    xDataBraces = false;
    xJob->berater.reset();
    xJob->clerk.reset();
    xJob->branch.reset();
    xClerkFound = false;
    xClerkFull = false;
    xUnterlagenCache->ClearCache();
    try {
        xDocument->switchOffProofing();
        for (int section = 1; section <= 5; ++section) {
            if (!xJob->HasSection(xDocRec.vorlagenr, section))
                continue;
            for (DocxStory *story : xDocument->stories(DocxSection(section))) {
                xAbschnittNr = section;
                xStory = story;
                // The order matters: wdFillSachbearbeiter reads a suppress flag from the adviser's
                // row, which wdFillBerater has to load first. A step that fails keeps the later
                // ones from running.
                if (wdFillDokument() != 1 || wdFillEmpfaenger(xDocRec.empf_persnr, xDocRec.empf_adressid) != 1 || wdFillBerater() != 1
                    || wdFillSachbearbeiter() != 1 || wdFillGST() != 1)
                    return -1;
                // Set only after the five steps have gone through one story, as their lookups run
                // while this is false. With three stories the lookups run once and the
                // replacements three times.
                xInfoAlreadyHere = true;
            }
        }
        // The loop leaves section and story at the last one it visited, so both are set to the
        // body here for the papers, info text and signature.
        xAbschnittNr = 5;
        xStory = &xDocument->body();
        xCursor = std::make_unique<DocxCursor>(*xDocument, *xStory);
        // With this off, wdReplaceOne also replaces names that the template's inventory does not
        // list for the section.
        xSmartCache = false;
        const int blocks = wdFillUnterlagen(xDocRec.dokumentID);
        // Switched on again before the result is looked at, so that the return below does not
        // leave it off for the next letter.
        xSmartCache = true;
        if (blocks == -1 || wdFillInfotext() != 1)
            return -1;
        wdFillUnterschrift();
        RestoreDataBraces();
    } catch (const DocxError &e) {
        xSmartCache = true;
        return Report(130, QStringLiteral("Dokument ") + QString::number(xDocRec.dokumentID) + QStringLiteral(": ") + e.message(), 90, false);
    }
    return 1;
}

// Replaces {name} in the current story. A result of 1 means "go on" and not "replaced": it also
// comes back for a name that was skipped.
int TclsPrintEngine::wdReplaceOne(const QString &name, const QString &value)
{
    const TCentralVar &cv = CentralVar();
    if (cv.DebugCreateOnly)
        return 1;
    // Spares a search through the story for a name the template does not use in this section; both
    // switches must be on for that.
    if (cv.SmartCache && xSmartCache && !xJob->IsUsed(xDocRec.vorlagenr, xAbschnittNr, name))
        return 1;
    try {
        PerfScope timer(value.trimmed().isEmpty() ? QStringLiteral("WdReplaceEmpty") : QStringLiteral("WdReplace"));
        xStory->replacePlaceholder(name, DataText(value));
    } catch (const DocxError &) {
        return -1;
    }
    if (cv.SlowMotion > 0)
        QThread::msleep(ulong(cv.SlowMotion));
    return 1;
}

// Works within one bookmark of the current story and, unlike wdReplaceOne, asks neither the
// inventory nor the debug switch. A story without the bookmark is no failure.
int TclsPrintEngine::wdReplaceOneBookmark(const QString &bookmark, const QString &name, const QString &value)
{
    try {
        if (!xStory->hasBookmark(bookmark))
            return 1;
        // The search text needs its braces written out, where replacePlaceholder takes the bare
        // name. Only the value is masked, as a masked search text would not match the placeholder.
        xStory->replaceInBookmark(bookmark, QLatin1Char('{') + name + QLatin1Char('}'), DataText(value));
    } catch (const DocxError &) {
        return -1;
    }
    return 1;
}

int TclsPrintEngine::wdFillDokument()
{
    const TExecute &run = CentralVar().myExecute;
    const TBaseSettings &settings = SBIni->xBaseSettings;
    QString memo = crlfToVTab(xDocRec.DokMemo);
    // A memo stands on lines of its own: "a", CR LF, "b" becomes VT, a, VT, b, VT. An empty memo
    // gets no breaks, so its placeholder leaves no blank lines.
    if (!memo.isEmpty())
        memo = VTab + memo + VTab;
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("Brief_Datum"), IsDateSet(xDocRec.briefdatum) ? xDocRec.briefdatum.toString(QStringLiteral("dd.MM.yyyy")) : QString()},
        {QStringLiteral("Zusatzinfo"), xDocRec.zusatzinfo},
        {QStringLiteral("Zusatzwert"), xDocRec.zusatzwert},
        {QStringLiteral("Spk_Name"), settings.xSpkName->ReadAlpha()},
        {QStringLiteral("Variable2"), settings.xVariable2->ReadAlpha()},
        {QStringLiteral("Variable3"), settings.xVariable3->ReadAlpha()},
        {QStringLiteral("Variable4"), settings.xVariable4->ReadAlpha()},
        {QStringLiteral("Variable5"), settings.xVariable5->ReadAlpha()},
        {QStringLiteral("Datum1"), MyDateToStrFmt(run.Datum1, xJob->dateFormat)},
        {QStringLiteral("Datum2"), MyDateToStrFmt(run.Datum2, xJob->dateFormat)},
        {QStringLiteral("Datum3"), MyDateToStrFmt(run.Datum3, xJob->dateFormat)},
        {QStringLiteral("Memo"), memo},
    };
    for (const auto &[name, value] : values) {
        if (wdReplaceOne(name, value) != 1)
            return -1;
    }
    return 1;
}

// The arguments count for the first story only; later ones use the record already in
// xEmpfaengerrec.
int TclsPrintEngine::wdFillEmpfaenger(const QString &persnr, const QString &adressid)
{
    if (!xInfoAlreadyHere && cEmpfaenger->GetEmpfaenger(persnr, adressid, xEmpfaengerrec, xJob->blockRecipients) != 1)
        return Report(107, persnr);
    xJob->empfaengerOf = xDocRec.dokumentID;
    return wdFillEmpfaengerIntern();
}

int TclsPrintEngine::LoadEmpfaenger()
{
    // A template whose sections name no recipient data has not looked the recipient up yet.
    if (xJob->empfaengerOf == xDocRec.dokumentID)
        return 1;
    if (cEmpfaenger->GetEmpfaenger(xDocRec.empf_persnr, xDocRec.empf_adressid, xEmpfaengerrec, xJob->blockRecipients) != 1)
        return Report(107, xDocRec.empf_persnr);
    // Noted after success only, so a failed lookup is tried again at the next call.
    xJob->empfaengerOf = xDocRec.dokumentID;
    return 1;
}

int TclsPrintEngine::wdFillEmpfaengerIntern()
{
    const TBaseSettings &settings = SBIni->xBaseSettings;
    const TEmpfaengerFullRec &e = xEmpfaengerrec;
    const bool firma = e.Anrede == QLatin1String("Firma");
    const QString personennummer = QString::number(e.Personennummer);
    // With xBlockFirma on, "Firma" is left out of {Anrede}, while "Frau" still goes in.
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("Anrede"), firma && settings.xBlockFirma->ReadBoole() ? QString() : e.Anrede},
        {QStringLiteral("Adresse"), crlfToVTab(e.DoUseAdresseOriginal ? e.AdresseOriginal : e.Adresse)},
        {QStringLiteral("Titel"), e.Titel},
        {QStringLiteral("Empf_Vorname"), e.Vorname},
        {QStringLiteral("Name"), e.Nachname},
        {QStringLiteral("Empf_Namenserw"), e.Namenserw},
        {QStringLiteral("EMPF_PERSONEN_NR"), personennummer},
        {QStringLiteral("VERBUNDNR"), e.VerbundNr},
        {QStringLiteral("Briefanrede_1"), e.BriefAnrede1},
        {QStringLiteral("Briefanrede_2"), e.BriefAnrede2},
    };
    for (const auto &[name, value] : values) {
        if (wdReplaceOne(name, value) != 1)
            return -1;
    }
    if (xAbschnittNr == 5
        && wdReplaceOneBookmark(QStringLiteral("Empf_Personen_Nr"), QStringLiteral("Empf_Personen_Nr"), personennummer) != 1)
        return -1;
    // Filled for a "Firma" recipient with the switch on; in other cases the empty text takes the
    // placeholder away.
    const QString variable1 = settings.xIsVariable1->ReadBoole() && firma ? settings.xVariable1->ReadAlpha() : QString();
    return wdReplaceOne(QStringLiteral("Variable1"), variable1);
}

// Loads nothing: the caller hands over the customer and must have set xStory and xAbschnittNr, as
// wdReplaceOne works on them.
int TclsPrintEngine::wdFillKundeIntern(const TKundeFullRec &kunde)
{
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("§18_KUNDE_ANREDE"), kunde.Anrede},       {QStringLiteral("§18_KUNDE_TITEL"), kunde.Titel},
        {QStringLiteral("§18_KUNDE_VORNAME"), kunde.Vorname},     {QStringLiteral("§18_KUNDE_NAME"), kunde.Nachname},
        {QStringLiteral("§18_KUNDE_NAMENSER"), kunde.Namenser},   {QStringLiteral("§18_KUNDE_PERSONEN_NR"), kunde.Personennr},
    };
    for (const auto &[name, value] : values) {
        if (wdReplaceOne(name, value) != 1)
            return -1;
    }
    return 1;
}

int TclsPrintEngine::wdFillBerater()
{
    if (!xInfoAlreadyHere) {
        if (cBerater->GetBerater(xDocRec.beraternr) != 1)
            return Report(108, QString::number(xDocRec.beraternr));
        xJob->berater = xJob->Snapshot(cBerater->GetBeraterCache());
    }
    return wdFillBeraterIntern();
}

// Reads xJob->berater, so wdFillBerater must have stored the row. A NULL number counts as 0.
int TclsPrintEngine::wdFillBeraterIntern()
{
    const TDBCache &b = *xJob->berater;
    const int gst = b.FieldValue(QStringLiteral("EMPF_GST")).toInt();
    const int sc = b.FieldValue(QStringLiteral("EMPF_SC")).toInt();
    const int bp = b.FieldValue(QStringLiteral("EMPF_BP")).toInt();
    const QString key = BuildBeraterKey(gst, sc, bp);
    QList<std::pair<QString, QString>> values = {
        {QStringLiteral("Empf_GST"), FillZero(gst, 3)},
        {QStringLiteral("Empf_SC"), FillZero(sc, 2)},
        {QStringLiteral("Empf_BP"), FillZero(bp, 2)},
        {QStringLiteral("Ber_OE"), key},
        {QStringLiteral("Beraternr"), key},
        {QStringLiteral("Beratername"), fullName(text(b, "Ber_Vorname"), text(b, "Ber_Name"))},
    };
    for (const char *column : {"Ber_Name", "Ber_Vorname", "Ber_Titel", "Ber_Anrede", "Ber_Kopfstelle", "Ber_Servicecenter", "Ber_Telefon",
                               "Ber_Telefax", "Ber_Online", "Ber_Funktion"})
        values.append({QLatin1String(column), text(b, column)});
    values.append({QStringLiteral("Ber_E_Mail"), mailPlaceholder(text(b, "Ber_E_Mail"))});
    values.append({QStringLiteral("Ber_E_Mail2"), mailPlaceholder(text(b, "Ber_E_Mail2"))});
    for (const auto &[name, value] : values) {
        if (wdReplaceOne(name, value) != 1)
            return -1;
    }
    return 1;
}

// Without the clerk module the clerk's placeholders are left as they stand; with it they are
// filled or emptied.
int TclsPrintEngine::wdFillSachbearbeiter()
{
    if (!xJob->clerkModule)
        return 1;
    if (!xInfoAlreadyHere) {
        // A clerk who is not found does not stop the letter, unlike a missing adviser: the clerk's
        // fields are emptied and the fill goes on.
        xClerkFound = Sachbearbeiter->GetBerater(xDocRec.sachbearbeiternr) == 1;
        xJob->clerk = xClerkFound ? xJob->Snapshot(Sachbearbeiter->GetBeraterCache()) : nullptr;
        // Either row can hold back the clerk's details: the adviser's for that adviser's letters,
        // the clerk's own wherever that clerk is named.
        const bool suppressed = flag(*xJob->berater, "Ber_SuppressSachbearbeiterForBerater")
                             || (xClerkFound && flag(*xJob->clerk, "Ber_SuppressSachbearbeiter"));
        xClerkFull = xClerkFound && !suppressed;
    }
    if (xClerkFull)
        return wdFillSachbearbeiterIntern(false);
    // A suppressed clerk is still named in {Sachbearbeitername}; one not found leaves it empty.
    // The other clerk fields are emptied either way.
    if (wdFillSachbearbeiterIntern(true) != 1)
        return -1;
    return wdRemoveSachbearbeiterIntern();
}

int TclsPrintEngine::wdFillSachbearbeiterIntern(bool nameOnly)
{
    const TDBCache *c = xClerkFound ? xJob->clerk.get() : nullptr;
    const QString name = c ? fullName(text(*c, "Ber_Vorname"), text(*c, "Ber_Name")) : QString();
    if (wdReplaceOne(QStringLiteral("Sachbearbeitername"), name) != 1)
        return -1;
    if (nameOnly || !c)
        return 1;
    const int gst = c->FieldValue(QStringLiteral("EMPF_GST")).toInt();
    const int sc = c->FieldValue(QStringLiteral("EMPF_SC")).toInt();
    const int bp = c->FieldValue(QStringLiteral("EMPF_BP")).toInt();
    const QString mail = text(*c, "Ber_E_Mail");
    QList<std::pair<QString, QString>> values = {
        {QStringLiteral("SB_GST"), FillZero(gst, 3)}, {QStringLiteral("SB_SC"), FillZero(sc, 2)}, {QStringLiteral("SB_BP"), FillZero(bp, 2)},
        {QStringLiteral("SB_OE"), BuildBeraterKey(gst, sc, bp)},
    };
    for (const auto &[placeholder, column] : {std::pair{"SB_Name", "Ber_Name"}, {"SB_Vorname", "Ber_Vorname"}, {"SB_Titel", "Ber_Titel"},
                                              {"SB_Anrede", "Ber_Anrede"}, {"SB_Kopfstelle", "Ber_Kopfstelle"},
                                              {"SB_Servicecenter", "Ber_Servicecenter"}, {"SB_Telefon", "Ber_Telefon"},
                                              {"SB_Telefax", "Ber_Telefax"}, {"SB_Online", "Ber_Online"}, {"SB_Funktion", "Ber_Funktion"}})
        values.append({QLatin1String(placeholder), text(*c, column)});
    // The labels are placeholders too, so that they vanish with the numbers when
    // wdRemoveSachbearbeiterIntern runs.
    values.append({QStringLiteral("SB_VTel"), QStringLiteral("Tel.:")});
    values.append({QStringLiteral("SB_VFax"), QStringLiteral("Fax:")});
    values.append({QStringLiteral("SB_E_Mail"), mail.trimmed().isEmpty() ? QString() : mailPlaceholder(mail)});
    for (const auto &[placeholder, value] : values) {
        if (wdReplaceOne(placeholder, value) != 1)
            return -1;
    }
    return 1;
}

// The seventeen names must match those wdFillSachbearbeiterIntern fills after
// {Sachbearbeitername}: a name added there and not here would keep its braces in letters without
// clerk details.
int TclsPrintEngine::wdRemoveSachbearbeiterIntern()
{
    for (const char *name : {"SB_GST", "SB_SC", "SB_BP", "SB_OE", "SB_Vorname", "SB_Name", "SB_Titel", "SB_Anrede", "SB_Kopfstelle",
                             "SB_Servicecenter", "SB_VTel", "SB_VFax", "SB_Telefon", "SB_Telefax", "SB_E_Mail", "SB_Online", "SB_Funktion"}) {
        if (wdReplaceOne(QLatin1String(name), QString()) != 1)
            return -1;
    }
    return 1;
}

int TclsPrintEngine::wdFillGST()
{
    if (!xInfoAlreadyHere) {
        const int branch = cBerater->GetGST(xDocRec.beraternr);
        if (cGST->GetGST(branch) != 1)
            return Report(110, QString());
        xJob->branch = xJob->Snapshot(cGST->GetGSTCache());
    }
    return wdFillGSTIntern();
}

// Reads xJob->branch, which wdFillGST stores for the first story. Each name serves as placeholder
// and column, and GST_E_Mail goes in unbroken, without mailPlaceholder.
int TclsPrintEngine::wdFillGSTIntern()
{
    for (const char *name : {"GST_Bezeichnung_lang", "GST_Bezeichnung_kurz", "GST_Strasse", "GST_Haus_Nr", "GST_Postleitzahl", "GST_Ort",
                             "GST_Telefon", "GST_Fax", "GST_E_Mail", "GST_Online"}) {
        if (wdReplaceOne(QLatin1String(name), text(*xJob->branch, name)) != 1)
            return -1;
    }
    return 1;
}
