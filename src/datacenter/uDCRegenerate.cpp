/*
 * Makes letters again for selected tree nodes, or for one letter of a run, and reports how many
 * came out. For each selected node, RegenerateDocs calls PrepareRun, opens a TLetterSession and
 * lets NodeRegenerate walk down to the letters. The engine's document counter links these steps:
 * PrepareRun sets it to 0 and RegenerateDocs adds it up after each node. The shared objects such
 * as cPrintEngine and cDokument may be null and are tested before use.
 */
#include "uDCRegenerate.h"

#include "DocumentSession.h"
#include "Interaction.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDCTree.h"
#include "clsDokument.h"
#include "clsGST.h"
#include "clsPrint.h"
#include "clsPrintEngine.h"
#include "clsUnterlage.h"
#include "clsVorlageFeld.h"
#include "uBusyState.h"
#include "uDCJob.h"
#include "uDCTreeNode.h"
#include "uDataCenter.h"
#include "uRunDialogs.h"
#include "uWGCursorStack.h"

#include <QScopeGuard>

using kelmirad::interaction;

TLetterSession::TLetterSession()
{
    // Whether the session already runs has to be asked before start(), because afterwards both
    // cases look alike. If it was running, m_startedHere stays false and the destructor leaves it
    // open for its other user; after a failed start it is false too, so nothing is stopped.
    kelmirad::DocumentSession &session = kelmirad::documentSession();
    m_startedHere = !session.isRunning();
    m_running = session.start() == 1;
    m_startedHere = m_startedHere && m_running;
}

TLetterSession::~TLetterSession()
{
    if (m_startedHere)
        kelmirad::documentSession().stop();
}

QString TLetterSession::NotStartedText()
{
    return QStringLiteral("LibreOffice kann nicht gestartet werden; es werden keine Dokumente erzeugt.");
}

void TDCRegenerate::PrepareRun(int run)
{
    if (cAktion)
        cAktion->SetAktion(run);
    if (cUnterlage)
        cUnterlage->GetUnterlagenCache().FillCache();
    // RegenerateDocs adds this counter once per node. With 3 letters under the first node and 2
    // under the second, the reset gives 3 + 2 = 5; without it the second node would add 5 and the
    // total would be 8.
    if (cPrintEngine)
        cPrintEngine->SetDocCn(0);
    for (TBerater *people : {cBerater, Sachbearbeiter}) {
        if (people) {
            people->Requery();
            people->GetBeraterCache().FillCache();
        }
    }
    if (cGST) {
        cGST->Requery();
        cGST->GetGSTCache().FillCache();
    }
}

bool TDCRegenerate::DatumUsed()
{
    if (!VorlageFeld)
        return false;
    for (const char *name : {"Datum1", "Datum2", "Datum3"})
        if (VorlageFeld->IsUsedAnywhere(QLatin1String(name)))
            return true;
    return false;
}

void TDCRegenerate::RegenerateDocs(const QList<TDCNode *> &selected, bool all)
{
    if (selected.isEmpty())
        return;
    const TBusyScope busy;
    // The first node stands for the whole selection in the questions below. A blocked letter is
    // refused with a message when it is selected alone; among several, Walk passes over it
    // silently.
    const TDCNoderec &first = selected.first()->record();
    if (selected.size() == 1 && first.DCtyp == gDokument && first.geblockt > 0) {
        interaction().information(QStringLiteral("Geblockte Dokumente können nicht neu erzeugt werden.\nBitte heben Sie zunächst die Blockierung auf."));
        return;
    }
    // Letters selected directly are made again without this question; it is asked when the
    // selection starts with a node above them.
    if (first.DCtyp != gDokument
        && !interaction().confirm(QStringLiteral("Wollen Sie wirklich die Dokumente neu erzeugen?\nManuelle Änderung gehen dadurch verloren.")))
        return;
    if (DatumUsed() && !RunDialogs().DatumRegenerate())
        return;
    int total = 0;
    bool noSession = false;
    {
        const kelmirad::TWGBusyCursor hourglass;
        // A failure that escapes is shown; the count of what was made is reported all the same.
        RunDCJob([&] {
            for (TDCNode *node : selected) {
                PrepareRun(node->record().Info.aktionsnr);
                {
                    // The guard below is declared after the session and therefore runs first: the
                    // letters are counted, then the session ends. Both happen before the next node
                    // calls PrepareRun and resets the counter.
                    const TLetterSession session;
                    if (!session.Started()) {
                        noSession = true;
                        // Leaves the whole job, not just this node, so the remaining nodes are not
                        // tried.
                        return -1;
                    }
                    // The letters made before a failure are counted too.
                    const auto counted = qScopeGuard([&total] {
                        if (cPrintEngine)
                            total += cPrintEngine->DocCn();
                    });
                    NodeRegenerate(node, all);
                }
            }
            return 1;
        });
    }
    if (selected.size() == 1)
        m_center.ChangeTreeViewNode({selected.first()});
    // Without a session nothing was tried: that is said, not that all letters were up to date.
    if (noSession)
        interaction().error(TLetterSession::NotStartedText());
    // If the first node made 4 letters and the second got no session, the user sees the error and
    // then the count of 4.
    if (noSession && total == 0)
        return;
    if (total == 0)
        interaction().information(QStringLiteral("Es wurden keine Dokumente erzeugt! Evtl. sind alle aktuell."));
    else if (total == 1)
        interaction().information(QStringLiteral("Es wurde ein Dokument neu erzeugt."));
    else
        interaction().information(QStringLiteral("Es wurden ") + QString::number(total) + QStringLiteral(" Dokumente neu erzeugt."));
}

void TDCRegenerate::NodeRegenerate(TDCNode *node, bool all)
{
    if (m_progress) {
        m_progress->setMaximum(node->record().Anzahl);
        m_progress->setValue(0);
    }
    m_visited = 0;
    // The guard also empties the bar when the walk is left by an exception.
    const auto reset = qScopeGuard([this] {
        if (m_progress)
            m_progress->setValue(0);
    });
    Walk(node, all);
}

void TDCRegenerate::Step()
{
    if (m_progress)
        m_progress->setValue(++m_visited);
}

// Descends recursively through the level nodes and handles the letters at the bottom; a node that
// is neither is ignored. SelectNode is called for children, not for the node the walk starts from.
void TDCRegenerate::Walk(TDCNode *node, bool all)
{
    const TDCNoderec &rec = node->record();
    if (IsDCLevel(rec.DCtyp)) {
        for (int i = 0; i < node->childCount(); ++i) {
            TDCNode *child = node->child(i);
            if (SelectNode)
                SelectNode(child);
            Walk(child, all);
        }
        return;
    }
    if (rec.DCtyp != gDokument)
        return;
    // Counted before the checks, so skipped letters move the bar as well.
    Step();
    if (rec.geblockt > 0 || !cDokument || !cPrintEngine)
        return;
    TDokumentrec letter;
    if (cDokument->GetDokument(rec.dokID, letter) != 1 || letter.nichtdruckbar || (!all && !letter.HasChanged))
        return;
    // A letter that fails was reported by the engine; the others are still made.
    if (cPrintEngine->StartPrintJobSingle(letter.aktionsnummer, letter.dokumentID) != 1)
        return;
    // Reached after the engine reported success. A letter that failed keeps its changed flag and
    // is picked up again by the next pass over changed letters.
    LetterMadeAgain(node);
    cDokument->SetHasChanged(letter.dokumentID, false);
}

// Gets run and letter numbers but no tree node, so showing the new state is left to
// LetterMadeAgain. A missing engine counts as Failed.
TDCRegenerate::TLetterResult TDCRegenerate::MakeLetter(int run, int dokID)
{
    PrepareRun(run);
    const TLetterSession session;
    if (!session.Started())
        return TLetterResult::NoSession;
    return cPrintEngine && cPrintEngine->StartPrintJobSingle(run, dokID) == 1 ? TLetterResult::Made : TLetterResult::Failed;
}

void TDCRegenerate::LetterMadeAgain(TDCNode *letter)
{
    TDCNoderec &rec = letter->record();
    // A blocked letter counts as neither printed nor sent already.
    if (rec.DCtyp != gDokument || rec.geblockt > 0)
        return;
    TDCTree &tree = m_center.Tree();
    if (cPrint) {
        TDCTreeNode node(tree, *letter);
        cPrint->RegenerateType3(node);
    }
    // The new letter is not sent either: the engine cleared the flag with the letter's row.
    if (rec.gesendet != 0) {
        // The old value is kept because the ancestors need it as a negative delta after the record
        // is zeroed: with gesendet 1 they are changed by -1.
        const int sent = rec.gesendet;
        rec.gesendet = 0;
        tree.UpdateNode(letter);
        tree.UpdateParents(letter, 0, 0, -sent);
    }
}
