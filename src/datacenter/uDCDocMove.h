#pragma once

#include <functional>

class TDataCenter;
class TDCNode;
class TDCRegenerate;

enum class TDocMoveKind { Berater, Sachbearbeiter };

// Moving a letter of the data center to another adviser or clerk of its run, by the menu
// ("Dokument verschieben") or by dropping its node on an adviser or clerk node, and giving one
// customer of a letter another adviser ("Berater-OE ändern"). A moved letter is made again and the
// run's lists of removed papers and routing and the lists of both persons are written anew.
class TDCDocMove {
public:
    TDCDocMove(TDataCenter &center, TDCRegenerate &regenerate);

    // Selects a node in the view and focuses the tree; by default the data center's selection
    // follows.
    std::function<void(TDCNode *)> SelectNode;

    // "Dokument verschieben" on a letter node.
    void DoDocMove(TDCNode *letter);
    // A node dropped on a node: true when the letter moved there (it is then the target's last
    // child).
    bool DragDrop(TDCNode *dragged, TDCNode *target);
    // 1, or -1 when the letter could not be moved, made again or a list not written.
    int DocMove(int run, int dokID, TDocMoveKind kind, int beraterFrom, int beraterTo, int sbFrom, int sbTo, bool kundenBerater);
    // "Berater-OE ändern" on a customer node.
    void ChangeBeraterOE(TDCNode *customer);

private:
    struct TOutcome {
        bool moved = false;   // the letter's row names the new person
        bool made = false;    // and the letter was made again
        int result = -1;
    };
    TOutcome Move(int run, int dokID, TDocMoveKind kind, int beraterFrom, int beraterTo, int sbFrom, int sbTo, bool kundenBerater);
    int RecreateLists(int run, TDocMoveKind kind, int from, int to);
    // Asked only for a letter of type "B".
    static bool AskKundenBerater(int vorlagenr);
    // The node and the nodes below it belong to the new person now.
    static void Retarget(TDCNode *node, TDocMoveKind kind, int number, int level);
    void ReloadAndSelect(int dokID, int siblingDokID);
    void Select(TDCNode *node);

    TDataCenter &m_center;
    TDCRegenerate &m_regenerate;
};
