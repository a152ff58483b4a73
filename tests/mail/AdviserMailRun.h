#pragma once

#include "clsAktionBeraterLink.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsEmpfaenger.h"
#include "clsrbBeraterKD.h"
#include "clsrbBeraterliste.h"
#include "dtaDaten.h"

#include <QString>
#include <memory>

namespace kelmirad::test {

// A small finished run for the adviser mail, written into the main database with the classes
// the mail reads installed as the program has them. Needs SBIni; sets the archive folder and
// the Word extension.
//
// Run 1 "Herbst" (mail date not set) and run 2, a test run. Advisers: Adam (A, "Frau", both
// addresses, title "Dr. {Ber_Name}"), Berg (B, " Herr ", first address only), Cramer (C, "frau",
// an address outside the allowed domains), Dorn (D, an address the refusing test listener
// refuses) and the clerk Sauer (S). Letters of run 1: L1 to
// Meier and L2 to Krause by Adam, L3 to Krause by Berg, whose customer belongs to Cramer; the
// clerk of all three is Sauer. L1 has its Word and PDF file, L2 only the Word file, L3 only the
// PDF. Run 2 has one letter by Adam. Every person's list of run 1 that has rows lies in the run
// folder.
struct AdviserMailRun {
    static constexpr int A = 1010101;
    static constexpr int B = 1010102;
    static constexpr int C = 1010103;
    static constexpr int D = 1010104;
    static constexpr int S = 1010201;
    static constexpr int Missing = 1019999;

    void create(TDataModuleDaten &data, const QString &archive);
    void release();

    // The path of a letter's file ("docx" or "pdf").
    QString letterFile(int dokumentID, const QString &suffix) const;
    // The file of a list of run 1, as the list class names it.
    static QString listFile(TrbPersonListe *liste, int person);

    int L1 = 0;
    int L2 = 0;
    int L3 = 0;
    int L4 = 0;
    QString archiveFolder;
    std::unique_ptr<TBerater> berater;
    std::unique_ptr<TAktion> aktion;
    std::unique_ptr<TclsDokument> dokument;
    std::unique_ptr<TclsEmpfaenger> empfaenger;
    std::unique_ptr<TAktionBeraterLink> link;
    std::unique_ptr<TrbBeraterliste> listeBerater;
    std::unique_ptr<TrbBeraterliste> listeSB;
    std::unique_ptr<TrbBeraterListeKD> listeBeraterKD;
    std::unique_ptr<TrbBeraterListeKD> listeSBKD;
};

} // namespace kelmirad::test
