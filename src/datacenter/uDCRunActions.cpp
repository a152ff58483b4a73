/*
 * Connects deleting and renaming to the run nodes of the tree and carries both out. Each action
 * asks the user first, changes the stored run next and touches the tree last, once the store has
 * reported success with 1. A refusal or failure on the way therefore leaves the tree as it was.
 */
#include "uDCRunActions.h"

#include "Interaction.h"
#include "clsAktionDelete.h"
#include "clsAktionen.h"
#include "clsSecurity.h"
#include "uDataCenter.h"

namespace {

// Accepts null, so a selection without a current node simply counts as no run.
bool isRun(const TDCNode *node)
{
    return node && node->record().DCtyp == gAktion;
}

} // namespace

TDCRunActions::TDCRunActions(TDataCenterActions &actions) : m_actions(actions)
{
    // The second function tells for which selection the entry applies. The handlers capture this,
    // so the object must live as long as they can be called.
    actions.Connect(TDCAction::Loeschen, [this](const TDCSelection &selection) { KontextDeleteOneAktion(selection); },
                    [](const TDCSelection &selection) { return isRun(selection.current); });
    actions.Connect(TDCAction::Umbenennen, [this](const TDCSelection &selection) { DorenameAction(selection); },
                    [](const TDCSelection &selection) { return isRun(selection.current); });
}

void TDCRunActions::KontextDeleteOneAktion(const TDCSelection &selection)
{
    TDCNode *node = selection.current;
    // The node is tested again because the method can be called directly. Administrator rights are
    // checked here and not in the condition given to Connect.
    if (!isRun(node) || !AktionDelete || !TSystemSecurity::CheckHasAdminUserRights())
        return;
    if (!kelmirad::interaction().confirm(QStringLiteral("Wollen Sie wirklich diese Aktion mit ihren Dokumenten löschen?")))
        return;
    if (AktionDelete->DeleteOne(node->record().Info.aktionsnr, true) == 1)
        m_actions.Center().RemoveNode(node);
}

void TDCRunActions::DorenameAction(const TDCSelection &selection)
{
    TDCNode *node = selection.current;
    if (!isRun(node) || !cAktion)
        return;
    const std::optional<QString> name = kelmirad::interaction().askText(QStringLiteral("Aktion umbenennen"), QStringLiteral("neuer Aktionsname"), QString());
    if (!name)
        return;
    const int run = node->record().Info.aktionsnr;
    TAktionRec rec;
    // Number and date for the label come from the stored run, so it is read before anything is
    // renamed; if it cannot be read, the rename does not take place.
    if (cAktion->GetAktion(run, rec) != 1)
        return;
    // The tree shows the new name only once it is stored.
    if (cAktion->RenameAktion(run, *name) != 1)
        return;
    // The label is put together anew rather than edited: run 17 with 12 letters becomes "17
    // dd.MM.yyyy Name (12)", with the run's date in place of the pattern. The count comes from the
    // node's record.
    m_actions.Center().Model()->setText(node, QString::number(rec.aktionsnummer) + QLatin1Char(' ') + rec.datum.toString(QStringLiteral("dd.MM.yyyy"))
                                                  + QLatin1Char(' ') + *name + QStringLiteral(" (") + QString::number(node->record().Anzahl)
                                                  + QLatin1Char(')'));
}
