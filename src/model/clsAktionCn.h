#pragma once

#include "clsEntity.h"

// Letters of a run: all, not printable, printed, sent, and those still to print.
struct TCnDruckRec {
    int Anzahl = 0;
    int AnzahlBlock = 0;
    int AnzahlGedruckt = 0;
    int AnzahlGesendet = 0;
    int AnzahlRest = 0;
};

// The letter counts of every run, from the aggregate query over table Dokument. The counts are
// those of the last Requery; callers that need current figures re-read first.
class TclsAktionCn : public TclsEntity {
public:
    // Reads the counts once.
    TclsAktionCn(kelmirad::RecordSet &queryAktionCn);

    // 1 with the run's counts; -1 with five zeros for a run without letters, or on failure.
    int GetCn(int run, TCnDruckRec &rec);
    int Requery() { return BuildSQL(); }
};

// Created at start-up; tests create their own.
extern TclsAktionCn *cAktionCn;
