/*
 * Holds the logic behind the data center window without touching a widget: it stores the quick
 * filter, loads the chosen runs into the tree model and fills one plain page struct for the node
 * the user selects. A load runs from LoadAktion through LoadAktionInternal, which saves the filter
 * boxes, hands them to the filter record and lets the tree fill the model. A selection runs
 * through ChangeTreeViewNode, which picks the page, calls the matching Display method and then
 * emits pageChanged. Edits work on the record last displayed, so a Display method has to run
 * before its edit method has a target. Stored edits also mark the affected letters as changed.
 */
#include "uDataCenter.h"

#include "Clock.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "clsAktionCn.h"
#include "clsAktionLog.h"
#include "clsAktionVorlage.h"
#include "clsAktionVorlageBerater.h"
#include "clsAktionen.h"
#include "clsDCProfil.h"
#include "clsDCTree.h"
#include "clsDokSearch.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsEmpfaengerDefault.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "clsRegistry.h"
#include "clsVorlage.h"
#include "dtaDaten.h"
#include "tools.h"
#include "uRunDialogs.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextStream>

using kelmirad::DatabaseError;
using kelmirad::interaction;

// Null until the owner assigns it. The constructor and destructor of TDataCenter do not touch it,
// so setting and resetting it is up to whoever creates the object.
TDataCenter *DataCenter = nullptr;

namespace {

// Goes with each ReportFatal call here. The number after it tells the failures apart, for example
// 101 for a database exception and 106 for a recipient that could not be read.
constexpr int UnitDataCenter = 53;
// A customer line with this key has no customer record of its own; DisplayKunde then shows the
// letter's recipient instead.
const QString MarkerCustomer = QStringLiteral("0001-01-01-00.00.00.020000");

// An unset date gives an empty text, so the page shows a blank field. A set one looks like
// 05.03.2024 14:07:09, in 24-hour form because the format has no AM/PM part.
QString stampText(const QDateTime &value)
{
    return IsDateSet(value) ? value.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

// Zero or a negative number means that no adviser is assigned and leaves the field empty instead
// of building a key from it.
QString adviserKey(int number)
{
    return number > 0 ? BuildBeraterKey2(number) : QString();
}

// Counts itself up while a page is filled.
class LockHolder {
public:
    // A counter rather than a flag, so nested holders work: the lock is free again only when the
    // outermost one is gone.
    explicit LockHolder(int &lock) : m_lock(lock) { ++m_lock; }
    // Runs on each way out of the scope, early returns and exceptions included, so a failed fill
    // cannot leave the lock held.
    ~LockHolder() { --m_lock; }
    // A copy would count down a second time without having counted up.
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

private:
    int &m_lock;
};

// Blanks around the number are accepted: " 42 " gives 42. Empty text, "12a" or a value too large
// for 64 bits gives 0, the same as a typed 0.
qint64 numberOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

// Keeps references to all five collaborators and owns none of them, so they must outlive this
// object.
TDataCenter::TDataCenter(kelmirad::Database &db, TDCTree &tree, TclsDCProfil &profil, TDokSearch &search, IDataCenterDialogs &dialogs)
    : m_db(db), m_tree(tree), m_profil(profil), m_search(search), m_dialogs(dialogs)
{
    // A model reset drops every node; nothing may point into the old tree.
    connect(&m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_selected = nullptr;
        m_search.Clear();
    });
}

TDataCenter::~TDataCenter() = default;

// The registry is read before the boxes are copied from the central filter, and the standard
// profile is ensured before the list is read, so that it appears in the list on the first start
// too. Nothing is loaded into the tree yet.
void TDataCenter::MyInit()
{
    if (cRegistry)
        cRegistry->QuickFilterRead();
    const TQuickFilter &q = CentralVar().QuickFilter;
    Unbearbeitet = q.Virgin;
    Gedruckt = q.Printed;
    Gesendet = q.Sent;
    Blockiert = q.Blocked;
    m_profil.EnsureStandard();
    RefreshProfiles();
    Profil = q.LastProfil;
    ShowPage(TDCPage::Aktion);
}

// Unchecking leaves the other three boxes as they are. All four can therefore end up off, which
// LoadAktionInternal refuses.
void TDataCenter::SetUnbearbeitet(bool checked)
{
    Unbearbeitet = checked;
    if (checked) {
        Gedruckt = false;
        Gesendet = false;
        Blockiert = false;
    }
}

void TDataCenter::RefreshProfiles()
{
    m_profil.ListProfiles(Profiles);
}

// The current choice travels through LastProfil: it is put there before the dialog opens and read
// back afterwards, so a different profile set there meanwhile becomes the chosen one.
void TDataCenter::ProfileVeraendern()
{
    CentralVar().QuickFilter.LastProfil = Profil;
    m_dialogs.EditProfiles();
    RefreshProfiles();
    Profil = CentralVar().QuickFilter.LastProfil;
}

// Cancelling the selection returns before xAktionsnummern is touched, so the former runs and the
// tree stay. Without a last run the list becomes empty and the load still goes ahead with it.
void TDataCenter::LoadAktion(bool auswahl)
{
    QStringList runs;
    if (auswahl) {
        const QList<int> chosen = RunDialogs().SelectAktion(QStringLiteral("Zu ladende Aktionen wählen"));
        if (chosen.isEmpty())
            return;
        for (const int run : chosen)
            runs << QString::number(run);
    } else if (cAktion) {
        TAktionRec last;
        if (cAktion->GetLast(last) == 1)
            runs << QString::number(last.aktionsnummer);
    }
    xAktionsnummern = runs;
    LoadAktionInternal();
}

// Loads the same runs again, but with the filter boxes and the profile as they stand now.
void TDataCenter::KontextReload()
{
    LoadAktionInternal();
}

// The boxes are saved before they are checked, so the user's choice is kept even when the load is
// refused. The tree is cleared only after the check; a refused load leaves the old tree on screen.
int TDataCenter::LoadAktionInternal()
{
    TQuickFilter &q = CentralVar().QuickFilter;
    q.Virgin = Unbearbeitet;
    q.Printed = Gedruckt;
    q.Sent = Gesendet;
    q.Blocked = Blockiert;
    q.LastProfil = Profil;
    if (cRegistry)
        cRegistry->QuickFilterWrite();
    if (!Gedruckt && !Unbearbeitet && !Blockiert && !Gesendet) {
        interaction().error(QStringLiteral("Mindestens eine Auswahl muss getroffen werden:\nUngedruckt/Gedruckt/Gesendet/Geblockt"));
        return 0;
    }
    // Clearing comes before the new tree is set up, while the search hits and the selection may
    // still point to old nodes; the handler connected in the constructor drops them on the reset.
    m_model.clear();
    // Has to come before DCStatus is read below, which supplies the grouping levels of the opened
    // profile.
    m_profil.Open(Profil);
    TFilterrecord &f = CentralVar().FilterRec;
    f.GedruckteAnzeigen = Gedruckt;
    f.GesendetAnzeigen = Gesendet;
    f.UnGedruckteAnzeigen = Unbearbeitet;
    f.NichtDruckbareAnzeigen = Blockiert;
    // False only when all four boxes are checked, since then no status is left out. With three of
    // them checked it is true.
    f.SimpleFilter = !(Gedruckt && Gesendet && Unbearbeitet && Blockiert);
    m_tree.Reset(&m_model, xAktionsnummern);
    const TDCStatus &status = m_profil.DCStatus;
    // The order of the PushOrder calls gives the nesting of the tree, outermost level first. A
    // profile without levels of its own gets run, adviser, template, recipient.
    if (status.DCcnGroup > 0) {
        for (int i = 0; i < status.DCcnGroup; ++i)
            m_tree.PushOrder(status.DCGroup[size_t(i)]);
    } else {
        for (const TDCGroup level : {gAktion, gBerater, gVorlage, gEmpfaenger})
            m_tree.PushOrder(level);
    }
    // The window follows the new tree also when reading it fails (a severe report raised).
    const auto loaded = qScopeGuard([this] {
        m_multi = false;
        emit treeLoaded();
        emit pageChanged();
    });
    // The guard above fires after FillTree has produced its result, so listeners to treeLoaded
    // already find the filled model.
    return m_tree.FillTree();
}

// Only records the page. The signal is left to the caller, which sends it once the contents are
// filled, so the window does not draw a new page with old values.
void TDataCenter::ShowPage(TDCPage page)
{
    m_page = page;
}

// Walks from the selected node up to the root. If the removed node is met on the way, the
// selection lies in the branch that is going away: removing an adviser also drops a selected
// letter below him. This must happen before removeNode, because the walk needs the parents intact.
void TDataCenter::RemoveNode(TDCNode *node)
{
    for (const TDCNode *up = m_selected; up; up = up->parent())
        if (up == node)
            m_selected = nullptr;
    m_search.Clear();
    m_model.removeNode(node);
}

void TDataCenter::ChangeTreeViewNode(const QList<TDCNode *> &selected)
{
    // With several nodes selected, m_selected and the page contents keep their former values;
    // MultiSelected tells the window that they do not describe the selection.
    if (selected.size() >= 2) {
        m_multi = true;
        emit pageChanged();
        return;
    }
    m_multi = false;
    m_selected = selected.isEmpty() ? nullptr : selected.first();
    // With nothing selected the last page stays current, and only the signal goes out.
    if (!m_selected) {
        emit pageChanged();
        return;
    }
    TDCNode *node = m_selected;
    const TDCNoderec &rec = node->record();
    // The page is switched before its data are read, and the results of the Display methods are
    // not looked at. After a failed read the new page is current and shows what its struct then
    // holds.
    switch (rec.DCtyp) {
    case gAktion:
        ShowPage(TDCPage::Aktion);
        DisplayAktion(rec.Info.aktionsnr);
        break;
    case gBerater:
        ShowPage(TDCPage::Berater);
        DisplayBerater(rec.Info.beraternr);
        break;
    // Shares the adviser page; only the number looked up differs.
    case gSachbearbeiter:
        ShowPage(TDCPage::Berater);
        DisplayBerater(rec.Info.sbnr);
        break;
    case gEmpfaenger:
        ShowPage(TDCPage::Empfaenger);
        DisplayEmpfaenger(rec.Info.empfpersnr, rec.Info.empfadressid);
        break;
    case gVorlage:
        ShowPage(TDCPage::Vorlage);
        DisplayVorlage(rec.Info.aktionsnr, rec.Info.beraternr, rec.Info.vorlagenr);
        break;
    case gDokument:
        ShowPage(TDCPage::Dokument);
        // The customers are read on the letter's first selection.
        if (!node->hasChildren())
            m_tree.FillDokKunde(rec.Level + 1, node, rec.Info);
        DisplayDokument(rec.dokID);
        break;
    // A customer is found by letter and running number together, since the same letter can have
    // several.
    case gKunde:
        ShowPage(TDCPage::Kunde);
        DisplayKunde(rec.dokID, rec.dokLnr);
        break;
    // Other node kinds leave the page as it was.
    default:
        break;
    }
    emit pageChanged();
}

// Returns the number of remaining letters, not a success code as the other Display methods do. The
// page is reset first, so it shows zeros when the counter object is absent.
int TDataCenter::DisplayAktion(int run)
{
    AktionPage = TDCAktionPage();
    if (!cAktionCn)
        return 0;
    cAktionCn->Requery();
    TCnDruckRec counts;
    cAktionCn->GetCn(run, counts);
    AktionPage.Dokumente = counts.Anzahl;
    AktionPage.Gedruckt = counts.AnzahlGedruckt;
    AktionPage.Gesendet = counts.AnzahlGesendet;
    AktionPage.Blockiert = counts.AnzahlBlock;
    AktionPage.Rest = counts.AnzahlRest;
    return counts.AnzahlRest;
}

// The values are gathered in a local page and published at the end, so a database error or a
// missing GST row leaves the former page unmixed. An unknown adviser is milder: it is reported,
// the page gets a placeholder name and the result is still 1.
int TDataCenter::DisplayBerater(int number)
{
    TDCBeraterPage page;
    try {
        QSqlQuery b = m_db.exec(QStringLiteral("SELECT EMPF_GST, EMPF_SC, EMPF_BP, Ber_Name, Ber_Vorname, Ber_Telefon, Ber_Telefax FROM Berater WHERE Beraternr=?"),
                                {number});
        if (!b.next()) {
            interaction().error(QStringLiteral("Berater nicht gefunden! Berater-OE: ") + QString::number(number));
            page.Name = QStringLiteral(">> nicht gefunden <<");
            BeraterPage = page;
            return 1;
        }
        // Used twice: it finds the GST row, and it is the first of the three parts of the adviser
        // key.
        const int gst = b.value(0).toInt();
        QSqlQuery g = m_db.exec(QStringLiteral("SELECT GST_Bezeichnung_lang, GST_Telefon, GST_Fax FROM GST WHERE EMPF_GST=?"), {gst});
        if (!g.next())
            return ReportFatal(UnitDataCenter, 102, QString::number(gst));
        page.Beraterschluessel = BuildBeraterKey(gst, b.value(1).toInt(), b.value(2).toInt());
        page.Name = b.value(3).toString().trimmed() + QStringLiteral(", ") + b.value(4).toString().trimmed();
        page.Telefon = b.value(5).toString().trimmed();
        page.Telefax = b.value(6).toString().trimmed();
        page.GST = QString::number(gst);
        page.GSTName = g.value(0).toString().trimmed();
        page.GSTTelefon = g.value(1).toString().trimmed();
        page.GSTTelefax = g.value(2).toString().trimmed();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitDataCenter, 101, e.message());
    }
    BeraterPage = page;
    return 1;
}

// The page is filled in place after a reset, so a count that cannot be asked for keeps its
// "<unbekannt>" and stays disabled. With run 12, template 7 and adviser 0, the total is read and
// the adviser's count stays unknown.
int TDataCenter::DisplayVorlage(int run, int berater, int vorlage)
{
    VorlagePage = TDCVorlagePage();
    QString name;
    if (cVorlage)
        cVorlage->GetVorlagenname(vorlage, name);
    // GetVorlagenname signals a failed lookup through this text in the name, not through a result
    // checked here.
    if (!cVorlage || name == QStringLiteral("@FAIL@"))
        return ReportFatal(UnitDataCenter, 103, QString::number(vorlage));
    VorlagePage.Name = name;
    if (run > 0 && vorlage > 0 && AktionVorlage) {
        TAktionVorlageRec counts;
        if (AktionVorlage->GetAktionVorlage(run, vorlage, counts) < 0)
            return ReportFatal(UnitDataCenter, 104, QString::number(run) + QLatin1Char('/') + QString::number(vorlage));
        VorlagePage.AnzahlGesamtEnabled = true;
        VorlagePage.AnzahlGesamt = QString::number(counts.vorlageanzahl);
    }
    // Needs the adviser as well, so a template node that is not below an adviser shows only the
    // total.
    if (run > 0 && berater > 0 && vorlage > 0 && AktionVorlageBerater) {
        TAktionVorlageBeraterRec counts;
        if (AktionVorlageBerater->GetAktionVorlageBerater(run, vorlage, counts, berater) < 0)
            return ReportFatal(UnitDataCenter, 105, QString::number(run) + QLatin1Char('/') + QString::number(vorlage) + QLatin1Char('/') + QString::number(berater));
        VorlagePage.AnzahlBeraterEnabled = true;
        VorlagePage.AnzahlBerater = QString::number(counts.anzahl);
    }
    return 1;
}

int TDataCenter::DisplayEmpfaenger(const QString &persnr, const QString &adressid)
{
    LockHolder lock(FEmpfLock);
    // Remembered before the read, because AdresseAendern and SetOriginaladresse take their
    // recipient from these two fields.
    FCurrentEmpfPersNr = persnr;
    FCurrentEmpfAdressId = adressid;
    TEmpfaengerFullRec rec;
    if (!cEmpfaenger || cEmpfaenger->GetEmpfaenger(persnr, adressid, rec) != 1)
        return ReportFatal(UnitDataCenter, 106, persnr);
    TDCEmpfaengerPage page;
    page.BriefAnrede1 = rec.BriefAnrede1;
    page.BriefAnrede2 = rec.BriefAnrede2;
    page.BriefAnrede1Original = rec.BriefAnrede1Original;
    page.BriefAnrede2Original = rec.BriefAnrede2Original;
    page.Adresse = rec.Anrede.trimmed() + QLatin1Char('\n') + rec.Adresse;
    page.AdresseOriginal = rec.Anrede.trimmed() + QLatin1Char('\n') + rec.AdresseOriginal;
    // An address entered by hand wins over the automatic one; a blank manual entry counts as none.
    page.EMailAn = !rec.EMailAnManual.trimmed().isEmpty() ? rec.EMailAnManual : rec.EMailAn;
    page.EMailCC = !rec.EMailCCManual.trimmed().isEmpty() ? rec.EMailCCManual : rec.EMailCC;
    page.EMailBCC = !rec.EmailBCCManual.trimmed().isEmpty() ? rec.EmailBCCManual : rec.EmailBCC;
    if (DataModuleDaten) {
        try {
            TEmpfaengerDefault releaseList(DataModuleDaten->QueryEmpfaengerDefault);
            if (const IEmpfaengerDefaultDataPtr entry = releaseList.LoadByPersonennummer(rec.Personennummer)) {
                // The release list only fills gaps: an address already found above, manual or
                // automatic, is kept.
                const auto fill = [](QString &field, const QString &value) {
                    if (field.trimmed().isEmpty())
                        field = value;
                };
                fill(page.EMailAn, entry->GetEMailAn());
                fill(page.EMailCC, entry->GetEMailCC());
                fill(page.EMailBCC, entry->GetEMailBCC());
                // Comes from the release list alone, so a recipient without an entry there is
                // shown as not blocked.
                page.MailGesperrt = entry->GetGesperrt();
            }
        } catch (const DatabaseError &e) {
            return ReportFatal(UnitDataCenter, 101, e.message());
        }
    }
    page.Personennummer = QString::number(rec.Personennummer);
    page.VerbundNr = rec.VerbundNr;
    page.Originaladresse = rec.DoUseAdresseOriginal;
    page.Sortierung = {rec.Sortierung1, rec.Sortierung2, rec.Sortierung3};
    // Time and user are shown as a pair; without a set date the user name is left out too. The
    // greeting and mail stamps below follow the same rule.
    if (IsDateSet(rec.AdresseChangeAm)) {
        page.AdresseAm = stampText(rec.AdresseChangeAm);
        page.AdresseVon = rec.AdresseChangeVon;
    }
    if (IsDateSet(rec.BriefanredeChangeAm)) {
        page.AnredeAm = stampText(rec.BriefanredeChangeAm);
        page.AnredeVon = rec.BriefanredeChangeVon;
    }
    if (IsDateSet(rec.EMailChangeAm)) {
        page.EMailAm = stampText(rec.EMailChangeAm);
        page.EMailVon = rec.EMailChangeVon;
    }
    EmpfaengerPage = page;
    return 1;
}

int TDataCenter::DisplayDokument(int dokID)
{
    TDokumentrec doc;
    if (!cDokument || cDokument->GetDokument(dokID, doc) != 1)
        return ReportFatal(UnitDataCenter, 107, QString::number(dokID));
    // Set only after the letter has been read, so MemoBearbeiten does not write to a letter that
    // failed to load.
    m_currentDokID = dokID;
    TDCDokumentPage page;
    page.DokumentID = QString::number(doc.dokumentID);
    if (cVorlage)
        cVorlage->GetVorlagenname(doc.vorlagenr, page.Vorlage);
    page.Blockiert = doc.nichtdruckbar;
    const auto dateTime = [](const QDateTime &value) {
        return IsDateSet(value) ? value.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + value.toString(QStringLiteral("hh:mm:ss")) : QString();
    };
    // The stamps go by index: 0 for the entry, 1 for the creation, 2 for printing or blocking.
    page.EingetragenAm = dateTime(doc.stempel[0].Am);
    page.EingetragenVon = doc.stempel[0].Benutzer;
    if (doc.stempel[1].Done) {
        page.ErzeugtAm = dateTime(doc.stempel[1].Am);
        page.ErzeugtVon = doc.stempel[1].Benutzer;
    }
    page.Gedruckt = doc.stempel[2].Done;
    page.Gesendet = doc.gesendet;
    if (doc.gesendet && IsDateSet(doc.gesendetam))
        page.GesendetAm = dateTime(doc.gesendetam);
    // Printed and blocked letters share stamp 2, so the status fields mean whichever of the two
    // applies.
    if (page.Gedruckt || page.Blockiert) {
        page.StatusAm = dateTime(doc.stempel[2].Am);
        page.StatusVon = doc.stempel[2].Benutzer;
    }
    // A letter without a recipient ends here with the recipient fields, the advisers and the memo
    // left empty.
    if (!doc.empf_persnr.trimmed().isEmpty()) {
        TEmpfaengerFullRec rec;
        if (!cEmpfaenger || cEmpfaenger->GetEmpfaenger(doc.empf_persnr, doc.empf_adressid, rec) != 1) {
            // The letter's own data are published even though the recipient is missing, unlike the
            // other failures here, which leave the former page.
            DokumentPage = page;
            return ReportFatal(UnitDataCenter, 108, doc.empf_persnr);
        }
        page.EmpfaengerEnabled = true;
        page.Personennummer = QString::number(rec.Personennummer);
        page.AnzahlBlaetter = QString::number(doc.AnzahlSeiten);
        page.Empfaenger = rec.Anrede.trimmed() + QLatin1Char('\n') + (rec.DoUseAdresseOriginal ? rec.AdresseOriginal : rec.Adresse);
        page.Berater = adviserKey(doc.beraternr);
        page.BeraterOriginal = adviserKey(doc.beraternralt);
        page.Sachbearbeiter = adviserKey(doc.sachbearbeiternr);
        page.SachbearbeiterOriginal = adviserKey(doc.sachbearbeiternralt);
        page.Memo = doc.DokMemo;
    }
    DokumentPage = page;
    return 1;
}

int TDataCenter::DisplayKunde(int dokID, int lnr)
{
    TDokKunderec kunde;
    if (!cDokumentKunde || cDokumentKunde->GetDokumentKunde(dokID, lnr, kunde) != 1)
        return ReportFatal(UnitDataCenter, 109, QString::number(dokID) + QLatin1Char('/') + QString::number(lnr));
    TDokumentrec doc;
    if (!cDokument || cDokument->GetDokument(dokID, doc) != 1)
        return ReportFatal(UnitDataCenter, 111, QString::number(dokID));
    TDCKundePage page;
    // The outer trim removes the blank left by an empty first name or suffix, so a last name alone
    // appears without blanks around it.
    const auto nameLine = [](const QString &vorname, const QString &nachname, const QString &erw) {
        return (vorname.trimmed() + QLatin1Char(' ') + nachname + QLatin1Char(' ') + erw).trimmed();
    };
    // A real customer comes from the customer record; the marker key leads to the letter's
    // recipient. That is why the letter is read above in both cases.
    if (kunde.KundePersnr.trimmed() != MarkerCustomer) {
        TKundeFullRec k;
        if (!cKunde || cKunde->GetKunde(kunde.KundePersnr, k) != 1)
            return ReportFatal(UnitDataCenter, 110, kunde.KundePersnr);
        if (!k.Anrede.trimmed().isEmpty())
            page.Kunde << k.Anrede;
        page.Kunde << nameLine(k.Vorname, k.Nachname, k.Namenser) << QString();
        page.Personennummer = k.Personennr.trimmed();
    } else {
        TEmpfaengerFullRec e;
        if (!cEmpfaenger || cEmpfaenger->GetEmpfaenger(doc.empf_persnr, doc.empf_adressid, e) != 1)
            return ReportFatal(UnitDataCenter, 112, doc.empf_persnr);
        if (!e.Anrede.trimmed().isEmpty())
            page.Kunde << e.Anrede;
        page.Kunde << nameLine(e.Vorname, e.Nachname, e.Namenserw);
        page.Personennummer = QString::number(e.Personennummer);
    }
    page.BlockierungGeaendert = kunde.BlockUnblock;
    page.BlockierungAm = stampText(kunde.BlockUnblockAm);
    page.BlockierungVon = kunde.BlockUnblockVon;
    // Runs parallel to page.Unterlagen, one number per row in the same order, so that a grid row
    // can be turned back into its paper. Both lists must be filled together.
    FUnterlagenLnr.clear();
    if (cDokumentKundeUnterlage) {
        TDokKundeUnterRec paper;
        // SetFilter delivers the first paper and GetNext each further one; zero or a negative
        // result ends the loop.
        for (int r = cDokumentKundeUnterlage->SetFilter(dokID, lnr, paper); r > 0; r = cDokumentKundeUnterlage->GetNext(paper)) {
            // Filled by position, so the order must match the fields of TDCUnterlageRow: Ersetzt
            // lands in UnterdruecktAuto, ErsetztManuell in UnterdruecktManuell.
            page.Unterlagen << TDCUnterlageRow{paper.Lnr, paper.Unterlagentext, paper.Stichtag, paper.Ersetzt, paper.ErsetztManuell, paper.Mahnstufe, paper.Memo};
            FUnterlagenLnr << paper.Lnr;
        }
    }
    // The customer's own adviser goes before the letter's. With KDBeraternr 0 and 815 on the
    // letter, the key for 815 is shown. The original numbers below have no such fallback and stay
    // empty at 0.
    page.Berater = adviserKey(kunde.KDBeraternr > 0 ? kunde.KDBeraternr : doc.beraternr);
    page.Sachbearbeiter = adviserKey(kunde.KDSBNr > 0 ? kunde.KDSBNr : doc.sachbearbeiternr);
    page.BeraterOriginal = adviserKey(kunde.KDBeraternrAlt);
    page.SachbearbeiterOriginal = adviserKey(kunde.KDSBNrAlt);
    KundePage = page;
    return 1;
}

int TDataCenter::GetCurrentUnterlagenLnr(int row) const
{
    // Grid rows count from 1 and the list from 0: with three papers, rows 1 to 3 read entries 0 to
    // 2, while rows 0 and 4 give -1.
    return row >= 1 && row <= FUnterlagenLnr.size() ? FUnterlagenLnr[row - 1] : -1;
}

// Goes from the row to the paper's number and then to the paper. A paper not suppressed by hand
// gives an empty hint, even if it has a memo.
QString TDataCenter::UnterlageHint(int row) const
{
    if (!m_selected)
        return {};
    const int lnr = GetCurrentUnterlagenLnr(row);
    for (const TDCUnterlageRow &paper : KundePage.Unterlagen)
        if (paper.Lnr == lnr && paper.UnterdruecktManuell)
            return paper.Memo;
    return {};
}

// Works on any node kind, because the run number is taken from the node's record. The result is
// true even when no log lines were found.
bool TDataCenter::ProtokollAnzeigen(QStringList &lines)
{
    lines.clear();
    if (!m_selected) {
        interaction().error(QStringLiteral("Bitte erst eine Aktion auswählen."));
        return false;
    }
    if (cAktionLog)
        cAktionLog->DisplayLog(m_selected->record().Info.aktionsnr, lines);
    return true;
}

bool TDataCenter::ProtokollSpeichern(const QStringList &lines)
{
    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    QString file = interaction().chooseSaveFile(QStringLiteral("Protokoll speichern"), folder, QStringLiteral("Log-Datei (*.txt)"));
    if (file.isEmpty())
        return false;
    if (!file.contains(QLatin1Char('.')))
        file += QStringLiteral(".txt");
    QFile out(file);
    // Truncate replaces an existing file, and Text writes line ends in the platform's own form.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        interaction().error(QStringLiteral("Die Datei ") + file + QStringLiteral(" kann nicht geschrieben werden."));
        return false;
    }
    QTextStream stream(&out);
    for (const QString &line : lines)
        stream << line << '\n';
    stream.flush();
    // A full disk shows only when the lines reach it.
    if (stream.status() != QTextStream::Ok || !out.flush() || out.error() != QFileDevice::NoError) {
        interaction().error(QStringLiteral("Die Datei ") + file + QStringLiteral(" konnte nicht geschrieben werden: ") + out.errorString());
        return false;
    }
    return true;
}

void TDataCenter::AdresseAendern()
{
    if (!SBIni || !SBIni->xBaseSettings.xBriefChangeErlaubt->ReadBoole()) {
        interaction().information(QStringLiteral("\"Änderung der Briefe vor Ausdruck zulassen\" wurde in den Grundeinstellungen deaktiviert."));
        return;
    }
    // The record is read again rather than rebuilt from the page, so fields the dialog does not
    // offer go back into storage with their current values.
    TEmpfaengerFullRec rec;
    if (!cEmpfaenger || cEmpfaenger->GetEmpfaenger(FCurrentEmpfPersNr, FCurrentEmpfAdressId, rec) != 1) {
        ReportFatal(UnitDataCenter, 106, FCurrentEmpfPersNr);
        return;
    }
    // The mail addresses come from the page, not the record, because only the page holds the
    // effective ones after manual entries and the release list were applied.
    TAdresseEditData data{rec.Adresse, rec.BriefAnrede1, rec.BriefAnrede2, EmpfaengerPage.EMailAn, EmpfaengerPage.EMailCC, EmpfaengerPage.EMailBCC};
    if (!m_dialogs.AdresseEdit(data))
        return;
    // Taken once, so all parts changed in one edit carry the same time.
    const QDateTime now = kelmirad::programClock().now();
    const QString user = CentralVar().ActualUser;
    if (data.Adresse != rec.Adresse) {
        rec.Adresse = data.Adresse;
        rec.AdresseChangeAm = now;
        rec.AdresseChangeVon = user;
    }
    // A greeting line left blank returns to its original text. Both lines share one stamp, so
    // changing either one renews it.
    if (data.BriefAnrede1 != rec.BriefAnrede1 || data.BriefAnrede2 != rec.BriefAnrede2) {
        rec.BriefAnrede1 = data.BriefAnrede1.trimmed().isEmpty() ? rec.BriefAnrede1Original : data.BriefAnrede1;
        rec.BriefAnrede2 = data.BriefAnrede2.trimmed().isEmpty() ? rec.BriefAnrede2Original : data.BriefAnrede2;
        rec.BriefanredeChangeAm = now;
        rec.BriefanredeChangeVon = user;
    }
    bool mailChanged = false;
    // Compares with the address that was shown and stores a difference as a manual entry. An
    // untouched address from the automatic data or the release list is therefore not frozen as
    // manual. Clearing a field stores an empty manual entry, and DisplayEmpfaenger then falls back
    // to the automatic address.
    const auto mail = [&mailChanged](const QString &edited, const QString &shown, QString &manual) {
        // A change in letter case only is none.
        if (edited.compare(shown, Qt::CaseInsensitive) != 0) {
            manual = edited;
            mailChanged = true;
        }
    };
    mail(data.EMailAn, EmpfaengerPage.EMailAn, rec.EMailAnManual);
    mail(data.EMailCC, EmpfaengerPage.EMailCC, rec.EMailCCManual);
    mail(data.EMailBCC, EmpfaengerPage.EMailBCC, rec.EmailBCCManual);
    if (mailChanged) {
        rec.EMailChangeAm = now;
        rec.EMailChangeVon = user;
    }
    bool anonymisiert = false;
    // A negative result ends the edit before any letter is marked, so letters are not flagged for
    // a change that was not stored.
    if (cEmpfaenger->PutEmpfaenger(rec, false, anonymisiert) < 0)
        return;
    // The letters are marked with the stored change before the page is read again, which may fail.
    SetEmpfDokChanged(FCurrentEmpfPersNr, FCurrentEmpfAdressId);
    DisplayEmpfaenger(FCurrentEmpfPersNr, FCurrentEmpfAdressId);
    emit pageChanged();
}

void TDataCenter::SetOriginaladresse(bool checked)
{
    // Tells a click by the user from the box being set while DisplayEmpfaenger holds the lock.
    if (FEmpfLock > 0)
        return;
    TEmpfaengerFullRec rec;
    if (!cEmpfaenger || cEmpfaenger->GetEmpfaenger(FCurrentEmpfPersNr, FCurrentEmpfAdressId, rec) != 1) {
        ReportFatal(UnitDataCenter, 106, FCurrentEmpfPersNr);
        return;
    }
    // Only this switch changes; the address, its manual edits and the change stamps stay, so the
    // user can switch back without losing an edit.
    rec.DoUseAdresseOriginal = checked;
    bool anonymisiert = false;
    if (cEmpfaenger->PutEmpfaenger(rec, false, anonymisiert) < 0)
        return;
    // The letters are marked with the stored change before the page is read again, which may fail.
    SetEmpfDokChanged(FCurrentEmpfPersNr, FCurrentEmpfAdressId);
    DisplayEmpfaenger(FCurrentEmpfPersNr, FCurrentEmpfAdressId);
    emit pageChanged();
}

// Marks the recipient's letters in the run of the selected node only. Without a selection there is
// no run to search, and nothing is marked.
void TDataCenter::SetEmpfDokChanged(const QString &persnr, const QString &adressid)
{
    if (!m_selected || !cDokument)
        return;
    const kelmirad::IWGListPtr<int> letters = cDokument->GetAdressDocuments(m_selected->record().Info.aktionsnr, persnr, adressid);
    if (!letters)
        return;
    for (int i = 0; i < letters->GetCount(); ++i)
        cDokument->SetHasChanged(letters->GetItem(i), true);
}

void TDataCenter::MemoBearbeiten()
{
    // The letter number is 0 until a letter has been displayed once.
    if (!cDokument || m_currentDokID <= 0)
        return;
    // The dialog edits a list of lines while the memo is stored as one text, so it is split here
    // and joined with the same character afterwards.
    QStringList lines = DokumentPage.Memo.split(QLatin1Char('\n'));
    if (RunDialogs().Memo(QStringLiteral("Notizen"), lines) != 1)
        return;
    // The page shows the note once it is stored, also when marking the letter fails after.
    const QString memo = lines.join(QLatin1Char('\n'));
    if (cDokument->UpdateMemo(m_currentDokID, memo) < 0)
        return;
    DokumentPage.Memo = memo;
    // Created only after the memo was stored, so a cancelled dialog or a refused update sends no
    // signal.
    const auto shown = qScopeGuard([this] { emit pageChanged(); });
    cDokument->SetHasChanged(m_currentDokID, true);
}

TDCNode *TDataCenter::DokSuche()
{
    if (m_model.isEmpty()) {
        interaction().information(QStringLiteral("Bitte laden Sie erst Aktionen."));
        return nullptr;
    }
    // An empty result means the dialog was cancelled; the criteria and hits of the former search
    // are kept.
    const std::optional<TDokSucheInput> input = m_dialogs.DokSuche();
    if (!input)
        return nullptr;
    m_search.xPersonName = input->Empfaenger;
    // Text that is not a number becomes 0 here without a message to the user.
    m_search.xDokID = numberOrZero(input->DokumentID);
    m_search.xPersnr = numberOrZero(input->Personennummer);
    // A negative result ends the search without the "nothing found" message, which is meant for a
    // search that ran and had no hit.
    if (m_search.Search(m_model.firstNode()) < 0)
        return nullptr;
    TDCNode *hit = m_search.GetFirst();
    if (!hit)
        interaction().information(QStringLiteral("Keine Dokumente gefunden."));
    return hit;
}

TDCNode *TDataCenter::DokSucheNext()
{
    // Without hits to step through, this opens the search dialog and starts a new search, so the
    // command also works as the first one.
    if (m_search.xfound <= 0)
        return DokSuche();
    TDCNode *hit = m_search.GetNext();
    if (!hit)
        interaction().information(QStringLiteral("Keine weiteren Dokumente gefunden."));
    return hit;
}
