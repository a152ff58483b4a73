#pragma once

#include <QSet>
#include <QString>

class TDataCenterActions;
class TDCNode;
struct TDCNoderec;
class TrbRunListe;

namespace kelmirad {
class Progress;
}

// Whose person lists an entry works on: the advisers' or the clerks'.
enum class TDCPersonKind { Berater, Sachbearbeiter };

// The data center's entries for the lists of a run, without widgets: the run's lists (all of
// them, removed papers, routing), the tax-adviser list of a letter, and the adviser and clerk
// lists by recipient and by customer. Each works on the given node's run, asks and reports
// through the interaction and the run dialogs, and holds the busy state while it works.
// Results: 1 done, 0 refused, cancelled or nothing to do, -1 failed (after its message).
class TDCListActions {
public:
    // `progress` is the main window's bar (none: no progress is shown).
    explicit TDCListActions(kelmirad::Progress *progress = nullptr) : m_progress(progress) {}
    void SetProgress(kelmirad::Progress *progress) { m_progress = progress; }

    // "Alle Listen neu erzeugen".
    int KontextRegenerateListen(const TDCNode *node);

    // "Liste Unterdrückte Unterlagen": "Öffnen", "Drucken", "Neu erstellen".
    int KontextListeUnterlagenOpen(const TDCNode *node);
    int KontextListeUnterlagenPrint(const TDCNode *node);
    int KontextListeUnterlagenRegenerate(const TDCNode *node);
    // "Liste OE-Routing": "Öffnen", "Drucken", "Neu erzeugen".
    int KontextListeBeraterChangeOpen(const TDCNode *node);
    int KontextListeBeraterChangePrint(const TDCNode *node);
    int KontextListeBeraterChangeRegenerate(const TDCNode *node);

    // "Liste Steuerberater" of a letter node: "Öffnen", "Neu erzeugen" (no message on success).
    int KontextListeStBOpen(const TDCNode *node);
    int KontextListeStBRegenerate(const TDCNode *node);

    // "Öffnen (Empf)" and "Öffnen (Kunde)" of an adviser's and of a clerk's lists.
    int KontextBeraterlisteOpen(const TDCNode *node) { return OpenPersonListe(TDCPersonKind::Berater, false, node); }
    int KontextBeraterlisteOpenStB(const TDCNode *node) { return OpenPersonListe(TDCPersonKind::Berater, true, node); }
    int KontextSBListeOpenEmpf(const TDCNode *node) { return OpenPersonListe(TDCPersonKind::Sachbearbeiter, false, node); }
    int KontextSBListeOpenKD(const TDCNode *node) { return OpenPersonListe(TDCPersonKind::Sachbearbeiter, true, node); }
    // "Neu erzeugen": every list of the run on a run node, the node's own on an adviser (clerk)
    // node; by recipient and by customer as the settings ask.
    int KontextBeraterListeRegenerate(const TDCNode *node) { return RegeneratePersonListen(TDCPersonKind::Berater, node); }
    int KontextSBListeRegenerate(const TDCNode *node) { return RegeneratePersonListen(TDCPersonKind::Sachbearbeiter, node); }
    // "Drucken": asks for the printer, prints the lists of every adviser (clerk) of the branch.
    int KontextBeraterListePrint(const TDCNode *node) { return PrintPersonListen(TDCPersonKind::Berater, node); }
    int KontextSBListePrint(const TDCNode *node) { return PrintPersonListen(TDCPersonKind::Sachbearbeiter, node); }
    // Prints the lists of the node or, for other kinds, of the nodes below it; `printed` counts
    // the lists printed. 1, or -1 when a list of the node itself failed.
    int InternPrintBeraterliste2(const TDCNode *node, TDCPersonKind kind, const QString &printer, int &printed);

    // Makes these the handlers of the list entries of the context menus, on the node under the
    // mouse.
    void Connect(TDataCenterActions &actions);

private:
    // What regenerating a run's list says.
    struct RunListTexts {
        QString failed;
        QString none;
        QString done;
    };
    int OpenRunListe(TrbRunListe *list, const QString &missingFile, const TDCNode *node);
    int PrintRunListe(TrbRunListe *list, const TDCNode *node);
    int RegenerateRunListe(TrbRunListe *list, const RunListTexts &texts, const TDCNode *node);
    int OpenPersonListe(TDCPersonKind kind, bool byCustomer, const TDCNode *node);
    int RegeneratePersonListen(TDCPersonKind kind, const TDCNode *node);
    int PrintPersonListen(TDCPersonKind kind, const TDCNode *node);
    int PrintListsOfPerson(TDCPersonKind kind, const TDCNoderec &rec, const QString &printer, int &printed);
    void ResetProgress();

    kelmirad::Progress *m_progress;
    // The advisers (clerks) whose lists this print has handled: a person shown under several
    // parents gets the lists once.
    QSet<int> m_printedPersons;
};
