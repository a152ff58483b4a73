#pragma once

#include "clsEntity.h"

#include <QString>

// One row of the letters joined with their customers.
struct TDokKundeJoinrec {
    int dokumentID = 0;
    int DokKundeLnr = 0;
    QString KundePersnr;
    int KDBeraternr = 0;
    QString EmpfPersnr;
    int Vorlagenr = 0;
};

// The letters with their customers, read only: one row per customer of a letter. Failures are
// reported with severity 90 and unit 32.
class TclsDokumentKundeJoin : public TclsEntity {
public:
    TclsDokumentKundeJoin(kelmirad::RecordSet &query);

    // Select the customer lines of a run, of a run and customer adviser, or of a run, template
    // and customer adviser, and read the first.
    int SetFilter(int aktionsnummer, TDokKundeJoinrec &rec);
    int SetFilter(int aktionsnummer, int kdBeraternr, TDokKundeJoinrec &rec);
    int SetFilter(int aktionsnummer, int vorlagenr, int kdBeraternr, TDokKundeJoinrec &rec);
    int GetNext(TDokKundeJoinrec &rec);
    int GetData(TDokKundeJoinrec &rec);
    int ClearFilter();

private:
    int Select(TDokKundeJoinrec &rec, int failed);
};

extern TclsDokumentKundeJoin *cDokumentKundeJoin;
