#pragma once

#include "uDCDocMove.h"
#include "uDCRegenerate.h"

class TDataCenterActions;

namespace kelmirad {
class Progress;
}

// The letter entries of the data center's menus: "Neu erzeugen", "Neu erzeugen (nur geänderte)",
// "Dokument verschieben" and "Berater-OE ändern", and a letter dropped on an adviser or clerk in
// the tree. Lives as long as the actions it connects to.
class TDCLetterActions {
public:
    // The progress goes to the main window's bar.
    TDCLetterActions(TDataCenterActions &actions, kelmirad::Progress *progress);
    ~TDCLetterActions();
    TDCLetterActions(const TDCLetterActions &) = delete;
    TDCLetterActions &operator=(const TDCLetterActions &) = delete;

    TDCRegenerate &Regenerate() { return m_regenerate; }
    TDCDocMove &Move() { return m_move; }

private:
    TDataCenterActions &m_actions;
    TDCRegenerate m_regenerate;
    TDCDocMove m_move;
};
