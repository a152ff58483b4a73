#pragma once

#include "clsEntity.h"

// Letters and printed letters of one run and template.
struct TAktionVorlageRec {
    int aktionsnr = 0;
    int vorlagenr = 0;
    int vorlageanzahl = 0;
    int vorlageanzahlgedruckt = 0;
};

// The letter counts per run and template (view vAktionVorlageCn). Reports use unit 10.
class TAktionVorlage : public TclsEntity {
public:
    // Reads the whole view once.
    TAktionVorlage(kelmirad::RecordSet &query);

    // The current row: 1, 0 past the end, -1 on failure.
    int GetData(TAktionVorlageRec &rec);
    // The counts of run and template; a pair not among the rows read is looked for once more
    // after a re-read. 1, or -1 (reported) when there is no such row.
    int GetAktionVorlage(int run, int vorlage, TAktionVorlageRec &rec);
    int Requery() { return BuildSQL(); }

    using TclsEntity::GetData;
};

// Created at start-up; tests create their own.
extern TAktionVorlage *AktionVorlage;
