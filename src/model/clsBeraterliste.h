#pragma once

#include "clsEntity.h"

#include <QString>
#include <QStringList>

class TDataModuleDaten;

struct TBeraterlisteData {
    int Beraternr = 0;
    int AnzahlUnterlagen = 0;
};

enum TBeraterListeMode { mBeraterlisteBerater = 0, mberaterlisteSB = 1 };

// Letters per run and adviser, or per run and clerk, read from the count views.
class TclsBeraterliste : public TclsEntity {
public:
    TclsBeraterliste(TDataModuleDaten &data, TBeraterListeMode mode);

    // Narrows the selection to the run (other filters stay) and reads its first row.
    int SetFilter(int run);
    // 1 with the current row in xData, 0 at the end, -1 on failure.
    int GetData() override;
    int ClearFilter();
    int Requery();
    // The run's letter count of the adviser (clerk) within the current selection; -1 when absent.
    int GetBeraterlisteCn(int run, int number);
    // Adds to the list, as decimal text, the advisers (clerks) that stand in the run's letters for
    // a customer but have no letter of their own in the run. 1, or -1 on failure (not reported).
    int FindEmptyBeraterliste(int run, QStringList &list);

    int xAktionsnummer = 0;
    TBeraterlisteData xData;
    TBeraterListeMode xMode;
    // The number column of the mode: "Beraternr" or "Sachbearbeiternr".
    QString xBerSBNr;
};

// Created at start-up: the advisers' and the clerks' counts.
extern TclsBeraterliste *cBeraterliste;
extern TclsBeraterliste *cSBListe;
