#pragma once

#include <QString>
#include <QtGlobal>

// A grouping level of the data-center tree and at the same time the kind of a tree node.
enum TDCGroup : quint8 {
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

// True for the kinds that can be grouping levels.
inline bool IsDCLevel(int kind)
{
    return (kind >= gAktion && kind <= gVorlage) || kind == gPapierkategorie;
}

// What a branch of the tree is restricted to; -1 and empty texts stand for any value.
struct TDCFilter {
    int aktionsnr = -1;
    int beraternr = -1;
    int sbnr = -1;
    int papkat = -1;
    int vorlagenr = -1;
    QString empfadressid;
    QString empfpersnr;
};

// The record every tree node owns: what it stands for and how many letters below it are printed,
// sent and blocked.
struct TDCNoderec {
    int Level = 0;
    TDCFilter Info;
    TDCGroup DCtyp = gNone;
    int Anzahl = 0;
    int gedruckt = 0;
    int gesendet = 0;
    int geblockt = 0;
    int dokID = 0;
    int dokLnr = 0;
    int dokUnter = 0;
    // Advisers and clerks without own letters: kept by the clean-up and shown without a count.
    bool DontCleanup = false;
    QString EmpfAdressID;
    QString EmpfPersNr;
    qint64 Persnr = 0;
    QString Name;
};
