#pragma once

#include <QString>

// What the info file beside an archived run holds, one line per field in this order.
struct TArchivInfo {
    QString ArchivAm;
    QString ArchivVon;
    QString Aktionsnr;
    QString AktionName;
    QString AktionDatum;
    QString AktionCnDok;
    QString AktionComputer;
    QString AktionBenutzer;
    QString InfoText;
};
