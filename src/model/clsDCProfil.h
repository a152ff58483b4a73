#pragma once

#include <QString>
#include <cstdint>

// A grouping level of the data-center tree and at the same time the kind of a tree node.
enum TDCGroup : std::uint8_t {
    gNone = 0,
    gAktion = 1,
    gBerater = 2,
    gSachbearbeiter = 3,
    gEmpfaenger = 4,
    gVorlage = 5,
    gDokument = 6,
    gKunde = 7,
    gUnterlage = 8,
    gPapierkategorie = 9,
};

// What a branch of the tree is restricted to; -1 and empty texts mean any value.
struct TDCFilter {
    int aktionsnr = -1;
    int beraternr = -1;
    int sbnr = -1;
    int papkat = -1;
    int vorlagenr = -1;
    QString empfadressid;
    QString empfpersnr;
};
