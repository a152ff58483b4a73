#pragma once

#include "clsEntity.h"

#include <optional>

// Letters and printed letters of one run, template and adviser.
struct TAktionVorlageBeraterRec {
    int aktionsnummer = 0;
    int vorlagenr = 0;
    int beraternr = 0;
    int anzahl = 0;
    int anzahlgedruckt = 0;
};

// The letter counts per run, template and adviser (view VAktionVorlageBeraterCn). Reports use
// unit 11.
class TAktionVorlageBerater : public TclsEntity {
public:
    // Reads the whole view once.
    TAktionVorlageBerater(kelmirad::RecordSet &query);

    // Adds the run and, for an adviser number below 1, the template, else the adviser (the
    // template is then not looked at) to the filter; reads the rows and the first of them.
    // 1, 0 without rows, -1 on failure. ClearFilter ends the selection.
    int SetFilter(int run, int vorlage, TAktionVorlageBeraterRec &rec, int berater);
    int ClearFilter();
    int GetNext(TAktionVorlageBeraterRec &rec);
    int GetData(TAktionVorlageBeraterRec &rec);
    // The counts among the rows read (the whole view, or those of the filter), which are read
    // again once when they lack the row; the row read last is answered without looking again.
    // 1, or -1 (reported) when there is no such row.
    int GetAktionVorlageBerater(int run, int vorlage, TAktionVorlageBeraterRec &rec, int berater);
    int Requery();

    using TclsEntity::GetData;
    using TclsEntity::GetNext;

private:
    // Every re-read forgets the row read last, so that a lookup never answers with old counts.
    int reread();

    std::optional<TAktionVorlageBeraterRec> xAktionVorlageberaterRec;
};

// Created at start-up; tests create their own.
extern TAktionVorlageBerater *AktionVorlageBerater;
