#pragma once

#include "clsEntity.h"

#include <optional>

// Letters and printed letters of one run and adviser.
struct TAktionBeraterRec {
    int aktionsnr = 0;
    int beraternr = 0;
    int Anzahl = 0;
    int AnzahlGedruckt = 0;
};

// The letter counts per run and adviser (view VAktionBeraterCn). Reports use unit 9.
class TAktionBerater : public TclsEntity {
public:
    // Reads the whole view once.
    TAktionBerater(kelmirad::RecordSet &query);

    // Adds the run to the filter (earlier entries stay until RemoveFilterAll), reads the rows and
    // the first of them: 1, 0 without rows, -1 on failure.
    int SetFilter(int run, TAktionBeraterRec &rec);
    int GetNext(TAktionBeraterRec &rec);
    int GetData(TAktionBeraterRec &rec);
    // The counts of run and adviser among the rows read, which are read again once when they lack
    // the pair; the row read last is answered without looking again. 1, or -1 (reported) when
    // there is no such row.
    int GetAktionBerater(int run, int berater, TAktionBeraterRec &rec);
    // Reads the rows again.
    int Requery();
    // Rows after the last SetFilter.
    int CnInQuery() const { return xCnInQuery; }

    using TclsEntity::GetData;
    using TclsEntity::GetNext;

private:
    // Every re-read forgets the row read last, so that a lookup never answers with old counts.
    int reread();

    std::optional<TAktionBeraterRec> xAktionBeraterrec;
    int xCnInQuery = 0;
};

// Created at start-up; tests create their own.
extern TAktionBerater *cAktionBerater;
