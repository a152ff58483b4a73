/*
 * Opens, prints and regenerates the lists of a run, a letter or a person by handing the work to
 * the shared list objects. Connect binds the menu entries to methods that take the current node,
 * refuse a null node or a missing list with 0, and do their work inside RunDCJob. The run number
 * comes from the node's record. For advisers and clerks the same code serves both kinds: listsOf
 * picks the list objects, settings and texts. Printing walks the tree below the node and shares
 * m_printedPersons between the steps, so the set has to be cleared before a walk starts.
 */
#include "uDCListActions.h"

#include "Interaction.h"
#include "ListOutput.h"
#include "clsAktionen.h"
#include "clsBeraterliste.h"
#include "clsDokument.h"
#include "clsIni.h"
#include "clsMailModul.h"
#include "clsrbBeraterChange.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "clsrbStB.h"
#include "clsrbSuper.h"
#include "clsrbUnterlagen.h"
#include "tools.h"
#include "uDCJob.h"
#include "uDCOpenAction.h"
#include "uDCTreeModel.h"
#include "uDataCenterActions.h"
#include "uRunDialogs.h"
#include "uWGCursorStack.h"

#include <QFileInfo>

using kelmirad::interaction;

namespace {

const QString NoPrintData = QStringLiteral("Keine Daten zum Drucken vorhanden.");

// A missing setting counts as off, so listsOf may hand out null settings when SBIni is not there.
bool isOn(TSBSingleIni *setting)
{
    return setting && setting->ReadBoole();
}

// The lists, settings and texts of advisers or of clerks.
struct PersonLists {
    // Asked for the number of entries before a list by recipient is opened; null counts as no
    // entries.
    TclsBeraterliste *counts;
    TrbPersonListe *byRecipient;
    TrbPersonListe *byCustomer;
    TSBSingleIni *makeByRecipient;
    TSBSingleIni *makeByCustomer;
    // The node kind that stands for one such person. It is also what numberOf goes by, not the
    // kind of the record passed in.
    TDCGroup nodeKind;
    QString label;
    QString labelByCustomer;
    QString noEntries;
    QString regenerated;
    QString notRegenerated;
    // Both print texts end in a space because the person's key is appended to them.
    QString printFailedByRecipient;
    QString printFailedByCustomer;

    // On a run node the number has no meaning; RegeneratePersonListen reads it there too but does
    // not use it for a whole run.
    int numberOf(const TDCNoderec &rec) const { return nodeKind == gBerater ? rec.Info.beraternr : rec.Info.sbnr; }
    bool anyMade() const { return isOn(makeByRecipient) || isOn(makeByCustomer); }
    // A list that the settings make is laid out by the document session.
    bool needsSession() const
    {
        // The list pointer is tested before Target is called on it. One enabled list with target 0
        // is enough: with the recipient list switched off and the customer list on with target 0
        // the result is true, with both switched off it is false whatever their targets are.
        return (isOn(makeByRecipient) && byRecipient && byRecipient->Target() == 0)
               || (isOn(makeByCustomer) && byCustomer && byCustomer->Target() == 0);
    }
};

// Reads the global pointers anew on each call, so the result should be used at once and not kept.
// Nothing in it is owned.
PersonLists listsOf(TDCPersonKind kind)
{
    // The values are matched to the fields of PersonLists by position. Several neighbours have the
    // same type, so two swapped entries would still compile and show the wrong text or use the
    // wrong list; a new field has to be added at the same place in both branches.
    if (kind == TDCPersonKind::Berater)
        return {cBeraterliste,
                crbBeraterliste,
                crbBeraterlisteKD,
                SBIni ? SBIni->xBaseSettings.xPrintBeraterlisteEmpf : nullptr,
                SBIni ? SBIni->xBaseSettings.xPrintBeraterlisteKD : nullptr,
                gBerater,
                QStringLiteral("Beraterliste"),
                QStringLiteral("Beraterliste (Unterlagen in Steuerberaterbriefen)"),
                QStringLiteral("In dieser Beraterliste befinden sich keine Unterlagen."),
                QStringLiteral("Das Erzeugen der Beraterlisten war erfolgreich."),
                QStringLiteral("Das Erzeugen der Beraterlisten war NICHT erfolgreich."),
                QStringLiteral("Fehler beim Drucken der Beraterliste (Empf) für den Berater "),
                QStringLiteral("Fehler beim Drucken der Beraterliste (Kunde) für den Berater ")};
    // Clerks have one label for both lists, so the messages of OpenPersonListe read the same by
    // recipient and by customer.
    return {cSBListe,
            crbSBliste,
            crbSBListeKD,
            SBIni ? SBIni->xSBModulSettings.xSBListenEmpf : nullptr,
            SBIni ? SBIni->xSBModulSettings.xSBListenKD : nullptr,
            gSachbearbeiter,
            QStringLiteral("Sachbearbeiterliste"),
            QStringLiteral("Sachbearbeiterliste"),
            QStringLiteral("In dieser Sachbearbeiterliste befinden sich keine Unterlagen."),
            QStringLiteral("Das Erzeugen der Sachbearbeiterlisten war erfolgreich."),
            QStringLiteral("Das Erzeugen der Sachbearbeiterlisten war NICHT erfolgreich."),
            QStringLiteral("Fehler beim Drucken der Sachbearbeiterliste (Empf) für den Sachbearbeiter "),
            QStringLiteral("Fehler beim Drucken der Sachbearbeiterliste (Kunde) für den Sachbearbeiter ")};
}

// The node must not be null; the callers check that before they start their job.
int runOf(const TDCNode *node)
{
    return node->record().Info.aktionsnr;
}


// The letter of a letter node; false for other nodes.
bool letterOf(const TDCNode *node, TDokumentrec &letter)
{
    // The kind is checked before the database is asked, because dokID is taken as a letter's ID
    // here. When the result is false the callers leave without reading the letter.
    return node && node->record().DCtyp == gDokument && cDokument && cDokument->GetDokument(node->record().dokID, letter) == 1;
}

// The bar of the list classes while an entry lends them the main window's.
class LentProgress {
public:
    // The previous bar is saved in the initializer list, before the body replaces it.
    LentProgress(TrbSuper &lists, kelmirad::Progress *progress) : m_lists(lists), m_previous(lists.xProgressbar)
    {
        m_lists.SetProgbar(progress);
    }
    // Runs on early returns and exceptions too, so the shared list object does not keep a borrowed
    // bar. That object must outlive this one.
    ~LentProgress() { m_lists.SetProgbar(m_previous); }
    LentProgress(const LentProgress &) = delete;
    LentProgress &operator=(const LentProgress &) = delete;

private:
    TrbSuper &m_lists;
    kelmirad::Progress *m_previous;
};

} // namespace

// The handlers capture this object, so it must exist for as long as the actions can call them. The
// result codes are dropped here, since the methods report to the user themselves.
void TDCListActions::Connect(TDataCenterActions &actions)
{
    using A = TDCAction;
    using Entry = int (TDCListActions::*)(const TDCNode *);
    // The methods share one signature, whether they are defined here or inline in the class, so a
    // further entry needs just a row in this table.
    const QList<std::pair<A, Entry>> entries = {
        {A::ListenAlleNeu, &TDCListActions::KontextRegenerateListen},
        {A::UnterlagenlisteOeffnen, &TDCListActions::KontextListeUnterlagenOpen},
        {A::UnterlagenlisteDrucken, &TDCListActions::KontextListeUnterlagenPrint},
        {A::UnterlagenlisteNeu, &TDCListActions::KontextListeUnterlagenRegenerate},
        {A::RoutinglisteOeffnen, &TDCListActions::KontextListeBeraterChangeOpen},
        {A::RoutinglisteDrucken, &TDCListActions::KontextListeBeraterChangePrint},
        {A::RoutinglisteNeu, &TDCListActions::KontextListeBeraterChangeRegenerate},
        {A::StBListeOeffnen, &TDCListActions::KontextListeStBOpen},
        {A::StBListeNeu, &TDCListActions::KontextListeStBRegenerate},
        {A::BeraterlisteOeffnenEmpf, &TDCListActions::KontextBeraterlisteOpen},
        {A::BeraterlisteOeffnenKD, &TDCListActions::KontextBeraterlisteOpenStB},
        {A::BeraterlisteNeu, &TDCListActions::KontextBeraterListeRegenerate},
        {A::BeraterlisteDrucken, &TDCListActions::KontextBeraterListePrint},
        {A::SBListeOeffnenEmpf, &TDCListActions::KontextSBListeOpenEmpf},
        {A::SBListeOeffnenKD, &TDCListActions::KontextSBListeOpenKD},
        {A::SBListeNeu, &TDCListActions::KontextSBListeRegenerate},
        {A::SBListeDrucken, &TDCListActions::KontextSBListePrint},
    };
    // Only the current node is passed on, even when several are selected. It may be null, which
    // the methods answer with 0.
    for (const auto &[action, entry] : entries)
        actions.Connect(action, [this, entry](const TDCSelection &selection) { (this->*entry)(selection.current); });
}

// Sets the value back and leaves the maximum as it was.
void TDCListActions::ResetProgress()
{
    if (m_progress)
        m_progress->setValue(0);
}

// Asks first, then lets crbSuper make the lists of the node's run. A declined question gives 0;
// once the work has started the result is 1 or -1.
int TDCListActions::KontextRegenerateListen(const TDCNode *node)
{
    if (!node || !crbSuper)
        return 0;
    return RunDCJob([&] {
        if (!interaction().confirm(QStringLiteral("Wollen Sie wirklich alle Listen neu erzeugen?")))
            return 0;
        // Starts as a failure, and stays one unless CreateListenAll returns 1; a 0 from it is
        // reported as a failure as well.
        int result = -1;
        {
            // The inner block ends the busy cursor and gives the bar back before a message is
            // shown.
            const kelmirad::TWGBusyCursor cursor;
            const LentProgress lent(*crbSuper, m_progress);
            result = crbSuper->CreateListenAll(runOf(node));
        }
        if (result == 1) {
            // A maximum and value of 1 show a full bar whatever range the work left behind;
            // ResetProgress empties it after the message.
            if (m_progress) {
                m_progress->setMaximum(1);
                m_progress->setValue(1);
            }
            interaction().information(QStringLiteral("Alle Listen wurde korrekt neu erzeugt."));
        } else {
            interaction().warning(QStringLiteral("Die Listen konnten nicht neu erzeugt werden."));
        }
        ResetProgress();
        return result == 1 ? 1 : -1;
    });
}

// Opens the file that the list object names for the run and does not create it. The caller
// supplies the text for a missing file, as its meaning differs per list. The result is 1 once the
// file was found, because OpenFile shows a failure to open it by itself.
int TDCListActions::OpenRunListe(TrbRunListe *list, const QString &missingFile, const TDCNode *node)
{
    if (!node || !list)
        return 0;
    return RunDCJob([&] {
        const int run = runOf(node);
        // Without cAktion the file is still found, since its name is asked for by run number.
        if (cAktion)
            cAktion->SetAktion(run);
        const QString file = list->GetFilename(run);
        // No name and a name without a file are the same case here: nothing to open, shown as
        // information and not as an error.
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            interaction().information(missingFile);
            return 0;
        }
        TDCOpenAction::OpenFile(file, 0);
        return 1;
    });
}

// Looks for data before asking for the printer, so nobody has to choose a printer for an empty
// list.
int TDCListActions::PrintRunListe(TrbRunListe *list, const TDCNode *node)
{
    if (!node || !list)
        return 0;
    return RunDCJob([&] {
        const int run = runOf(node);
        // Results other than 1 count as no data, error codes included.
        if (list->AnyData(run) != 1) {
            interaction().information(NoPrintData);
            return 0;
        }
        const std::optional<QString> printer = RunDialogs().Druckerauswahl();
        // An empty optional means the dialog was cancelled, which ends the job without a message.
        if (!printer)
            return 0;
        // Created after the dialog, so the busy cursor does not cover the choice of the printer.
        const kelmirad::TWGBusyCursor cursor;
        const int result = list->PrintListe(run, *printer);
        // Passes 1 and 0 through and folds the rest into -1; a result of 2, for example, becomes
        // -1.
        return result == 1 ? 1 : (result == 0 ? 0 : -1);
    });
}

// Makes the list of the run anew and picks the message by the result: 1 made, 0 nothing to list,
// the rest failed.
int TDCListActions::RegenerateRunListe(TrbRunListe *list, const RunListTexts &texts, const TDCNode *node)
{
    if (!node || !list)
        return 0;
    return RunDCJob([&] {
        int result = -1;
        {
            // The cursor ends with this block, before the message appears.
            const kelmirad::TWGBusyCursor cursor;
            result = list->CreateListe(runOf(node));
        }
        switch (result) {
        case 1: interaction().information(texts.done); return 1;
        case 0: interaction().information(texts.none); return 0;
        default: interaction().warning(texts.failed); return -1;
        }
    });
}

int TDCListActions::KontextListeUnterlagenOpen(const TDCNode *node)
{
    return OpenRunListe(crbUnterlagen, QStringLiteral("In dieser Aktion wurden keine Unterlagen entfernt."), node);
}

int TDCListActions::KontextListeUnterlagenPrint(const TDCNode *node)
{
    return PrintRunListe(crbUnterlagen, node);
}

int TDCListActions::KontextListeUnterlagenRegenerate(const TDCNode *node)
{
    // The texts are matched by position in the order failed, none, done, so the failure text comes
    // first.
    return RegenerateRunListe(crbUnterlagen,
                              {QStringLiteral("Liste <Unterlagen> konnte NICHT neu erzeugt werden."),
                               QStringLiteral("In dieser Aktion wurden keine Unterlagen unterdrückt."),
                               QStringLiteral("Liste <Unterlagen> wurde neu erzeugt.")},
                              node);
}

int TDCListActions::KontextListeBeraterChangeOpen(const TDCNode *node)
{
    return OpenRunListe(crbBeraterChange, QStringLiteral("In dieser Aktion wurden keine Berater ersetzt."), node);
}

int TDCListActions::KontextListeBeraterChangePrint(const TDCNode *node)
{
    return PrintRunListe(crbBeraterChange, node);
}

int TDCListActions::KontextListeBeraterChangeRegenerate(const TDCNode *node)
{
    return RegenerateRunListe(crbBeraterChange,
                              {QStringLiteral("Liste <Ersetzte> konnte NICHT neu erzeugt werden."),
                               QStringLiteral("In dieser Aktion wurden keine Berater/Sachbearbeiter ersetzt."),
                               QStringLiteral("Liste <Ersetzte Berater> wurde neu erzeugt.")},
                              node);
}

// Works on a single letter, unlike the run lists. Run number and document ID for the file name
// come from the stored letter and not from the node.
int TDCListActions::KontextListeStBOpen(const TDCNode *node)
{
    if (!node || !crbStB)
        return 0;
    return RunDCJob([&] {
        TDokumentrec letter;
        // A node that is no letter, or a letter that cannot be read, ends the job with 0 and no
        // message.
        if (!letterOf(node, letter))
            return 0;
        const QString file = crbStB->GetFilename(letter.aktionsnummer, letter.dokumentID);
        if (file.isEmpty() || !QFileInfo::exists(file)) {
            interaction().error(QStringLiteral("Die Steuerberaterliste ist nicht vorhanden."));
            return 0;
        }
        TDCOpenAction::OpenFile(file, 0);
        return 1;
    });
}

int TDCListActions::KontextListeStBRegenerate(const TDCNode *node)
{
    if (!node || !crbStB)
        return 0;
    return RunDCJob([&] {
        TDokumentrec letter;
        if (!letterOf(node, letter))
            return 0;
        const kelmirad::TWGBusyCursor cursor;
        // There is no case for an empty list here: a 0 from CreateListe becomes -1, where
        // RegenerateRunListe would keep it as 0.
        return crbStB->CreateListe(letter.aktionsnummer, letter.dokumentID) == 1 ? 1 : -1;
    });
}

// Refuses a node of another kind than the person asked for, then checks in turn for entries, for a
// file name and for the file itself, with a different message for each.
int TDCListActions::OpenPersonListe(TDCPersonKind kind, bool byCustomer, const TDCNode *node)
{
    const PersonLists lists = listsOf(kind);
    TrbPersonListe *list = byCustomer ? lists.byCustomer : lists.byRecipient;
    if (!node || !list || node->record().DCtyp != lists.nodeKind)
        return 0;
    return RunDCJob([&] {
        const int run = runOf(node);
        const int number = lists.numberOf(node->record());
        // By recipient the run's letter count tells; the clerks' list by customer asks its own rows.
        bool empty = false;
        // The filter is cleared before the count is asked, as the count is meant for this run and
        // person. An adviser's list by customer passes neither branch and goes straight to the
        // check of its file.
        if (!byCustomer) {
            if (lists.counts)
                lists.counts->ClearFilter();
            empty = !lists.counts || lists.counts->GetBeraterlisteCn(run, number) < 1;
        } else if (kind == TDCPersonKind::Sachbearbeiter) {
            empty = list->AnyData(run, number) != 1;
        }
        if (empty) {
            interaction().information(lists.noEntries);
            return 0;
        }
        const QString label = byCustomer ? lists.labelByCustomer : lists.label;
        const QString file = list->GetFilename(run, number);
        // No name is a warning that no list was made; a name whose file is gone is an error that
        // also shows the path.
        if (file.isEmpty()) {
            interaction().warning(QStringLiteral("Es wurde keine ") + label + QStringLiteral(" erzeugt."));
            return 0;
        }
        if (!QFileInfo::exists(file)) {
            interaction().error(QStringLiteral("Die ") + label + QStringLiteral(" wurde nicht gefunden.") + QLatin1Char('\n')
                                + QLatin1Char('(') + file + QLatin1Char(')'));
            return 0;
        }
        TDCOpenAction::OpenFile(file, 0);
        return 1;
    });
}

// Both list objects must be there, even if the settings ask for just one. A run node covers the
// persons of the run, a person's node that person; other kinds are refused.
int TDCListActions::RegeneratePersonListen(TDCPersonKind kind, const TDCNode *node)
{
    const PersonLists lists = listsOf(kind);
    if (!node || !lists.byRecipient || !lists.byCustomer)
        return 0;
    // Refers into the node and is used inside the job, so the node must live until the job has
    // returned.
    const TDCNoderec &rec = node->record();
    const bool wholeRun = rec.DCtyp == gAktion;
    if (!wholeRun && rec.DCtyp != lists.nodeKind)
        return 0;
    return RunDCJob([&] {
        const int run = rec.Info.aktionsnr;
        const int number = lists.numberOf(rec);
        // A list that fails does not keep the other from being made; the message names the first failure.
        QString failure;
        // Makes one list, for the whole run or for the one person, and keeps the reason if it is
        // the first. The local string gives each step a reason of its own, so a later step cannot
        // overwrite an earlier one.
        const auto make = [&](TrbPersonListe *list) {
            QString failed;
            // The bar is passed on for a whole run only, which is why ResetProgress is tied to
            // wholeRun below.
            const int made = RunDCStep(
                [&] { return wholeRun ? list->CreateListeBeraterAll(run, m_progress) : list->CreateListe(run, number); }, failed);
            if (failure.isEmpty())
                failure = failed;
            return made;
        };
        bool ok = true;
        {
            const kelmirad::TWGBusyCursor cursor;
            // One session spans both lists and closes before the cursor, as objects are destroyed
            // in reverse order.
            const kelmirad::ListSession session(lists.needsSession());
            if (isOn(lists.makeByRecipient))
                ok = make(lists.byRecipient) == 1;
            // The call stands left of "&& ok" so that it also runs after a failed first list; the
            // other way round it would be skipped. If the first list gives -1 and this one 1, ok
            // is still false.
            if (isOn(lists.makeByCustomer))
                ok = make(lists.byCustomer) == 1 && ok;
        }
        if (wholeRun)
            ResetProgress();
        if (!ok) {
            interaction().error(MailFailureText(lists.notRegenerated, failure));
            return -1;
        }
        interaction().information(lists.regenerated);
        return 1;
    });
}

// Accepts a node of whatever kind and leaves it to the walk to find the persons. The printer is
// asked for once and used for the whole walk.
int TDCListActions::PrintPersonListen(TDCPersonKind kind, const TDCNode *node)
{
    if (!node)
        return 0;
    return RunDCJob([&] {
        const std::optional<QString> printer = RunDialogs().Druckerauswahl();
        if (!printer)
            return 0;
        if (cAktion)
            cAktion->SetAktion(runOf(node));
        // Without this a second print would skip the persons handled by the first.
        m_printedPersons.clear();
        int printed = 0;
        int result = 1;
        {
            const kelmirad::TWGBusyCursor cursor;
            // Opened once around the walk, not per person, and asked for as soon as one of the two
            // lists is switched on.
            const kelmirad::ListSession session(listsOf(kind).anyMade());
            result = InternPrintBeraterliste2(node, kind, *printer, printed);
        }
        // Shown after failures too, since the walk goes on past them; it counts the lists that did
        // print.
        interaction().information(printed == 1 ? QStringLiteral("Es wurde eine Liste gedruckt.")
                                               : QStringLiteral("Es wurden ") + QString::number(printed) + QStringLiteral(" Listen gedruckt."));
        return result;
    });
}

// Recurses from the node down to the persons of the given kind. It runs inside the job, cursor and
// session of PrintPersonListen and relies on that method to have cleared m_printedPersons. A null
// node counts as done.
int TDCListActions::InternPrintBeraterliste2(const TDCNode *node, TDCPersonKind kind, const QString &printer, int &printed)
{
    if (!node)
        return 1;
    const TDCNoderec &rec = node->record();
    // The descent ends at a matching person; what lies below that node is not searched.
    if (rec.DCtyp == listsOf(kind).nodeKind)
        return PrintListsOfPerson(kind, rec, printer, printed);
    // Below a letter there are only its customers.
    if (rec.DCtyp == gDokument || rec.DCtyp == gKunde)
        return 1;
    // A child's failure has been shown; its siblings still get their lists.
    for (int i = 0; i < node->childCount(); ++i)
        InternPrintBeraterliste2(node->child(i), kind, printer, printed);
    return 1;
}

// Prints up to two lists of one person. Lists that are missing, switched off or without data are
// passed over and are no failure; a failed first list keeps the second from being printed.
int TDCListActions::PrintListsOfPerson(TDCPersonKind kind, const TDCNoderec &rec, const QString &printer, int &printed)
{
    const PersonLists lists = listsOf(kind);
    const int number = lists.numberOf(rec);
    if (m_printedPersons.contains(number))
        return 1;
    // Marked before printing, so a person whose list failed is not tried and reported again under
    // another parent.
    m_printedPersons.insert(number);
    const int run = rec.Info.aktionsnr;
    const QString key = BuildBeraterKey2(number) + QLatin1Char('.');
    // A list that fails is named with its reason, once; the walk goes on with the next person.
    const auto print = [&](TrbPersonListe *list, const QString &failedText) {
        QString failure;
        if (RunDCStep([&] { return list->PrintListe(run, number, printer); }, failure) != 1) {
            interaction().error(MailFailureText(failedText + key, failure));
            return false;
        }
        // Counts lists and not persons: one person with both lists adds 2.
        ++printed;
        return true;
    };
    // The print call comes last in the condition, so it runs only for a list that is there,
    // switched on and filled. With no rows by recipient but some by customer, this step is
    // skipped, the next one prints, and the result is 1.
    if (lists.byRecipient && isOn(lists.makeByRecipient) && lists.byRecipient->AnyData(run, number) == 1
        && !print(lists.byRecipient, lists.printFailedByRecipient))
        return -1;
    if (lists.byCustomer && isOn(lists.makeByCustomer) && lists.byCustomer->AnyData(run, number) == 1
        && !print(lists.byCustomer, lists.printFailedByCustomer))
        return -1;
    return 1;
}
