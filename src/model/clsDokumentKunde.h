#pragma once

#include "clsEntity.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// One row of table DokumentKunde: a customer of a letter.
struct TDokKunderec {
    int dokumentID = 0;
    int DokKundeLnr = 0;
    QString KundePersnr;
    bool NichtDruckbar = false;
    int KDBeraternr = 0;
    int KDBeraternrAlt = -1;
    int KDSBNr = 0;
    int KDSBNrAlt = -1;
    bool BlockUnblock = false;
    QDateTime BlockUnblockAm;
    QString BlockUnblockVon;
};

enum TDokKundeMode { mDokKundeBerater = 0, mDokKundeSB = 1 };

// The customers of the letters: table DokumentKunde, one row per customer of a letter, numbered
// from 1 within the letter. Failures are reported with severity 90 and unit 15.
class TclsDokumentKunde : public TclsEntity {
public:
    TclsDokumentKunde(kelmirad::RecordSet &query);

    // Letter building calls it before the customers of a new letter; there is nothing to prepare.
    void NewDok() {}
    // The lowest line number the letter does not use yet. Database errors are raised.
    int GetNextDokKundeLnr(int dokumentID);
    // Appends a customer to the letter; its line number, or -1.
    int AddKunde(int dokumentID, const QString &kundePersnr, int kdBeraternr, int kdBeraternrAlt, int kdSBNr, int kdSBNrAlt);
    // The same under a line number the caller knows to be free (the next line of a letter it has
    // just added); the number, or -1.
    int AddKundeLine(int dokumentID, int lnr, const QString &kundePersnr, int kdBeraternr, int kdBeraternrAlt, int kdSBNr, int kdSBNrAlt);
    // Selects the customers of a letter (only the unblocked ones when asked) and reads the first.
    int SetFilter(int dokumentID, TDokKunderec &rec, bool onlyUnblocked);
    int GetNext(TDokKunderec &rec);
    int GetData(TDokKunderec &rec);
    // The customers of many letters by letter, in line order, a few statements for all, whatever
    // the selection holds. Throws DatabaseError.
    QHash<int, QList<TDokKunderec>> ReadLetters(const QList<int> &dokumentIDs);
    int ClearFilter();
    int GetDokumentKunde(int dokumentID, int dokumentKundeLnr, TDokKunderec &rec);
    // The line of that customer in the letter, or -1. Read from the table, whatever the selection
    // holds; the key is compared without regard to case.
    int GetDokumentKundeID(int dokumentID, const QString &kundePersnr);
    int Requery();
    // Moves every customer of the letter in the selection (or only the given line when it is 0
    // or more) to another adviser; each line keeps the first adviser it had.
    int UpdateBerater(int dokumentID, int beraternr, int dokumentKundeLnr);
    // Database errors are raised.
    int UpdateBlock(int dokumentID, int dokumentKundeLnr, bool blocked);

    // The advisers (clerks) that customers of the run's letters have but that have no letter of
    // their own in the run, as decimal texts, within the data center's adviser (clerk) filter
    // when one is set. None on failure.
    std::optional<QStringList> FindBeraterOhneDok(int aktionsnummer, TDokKundeMode mode);

    // A letter's customers with their papers below each, as row elements.
    // The customers of every letter of the run, each under its letter's element (by DokumentID),
    // with their papers.
    int XMLExport(int aktionsnummer, const QHash<int, pugi::xml_node> &letters, const QString &name);
    int XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);

private:
    bool LocateLine(int dokumentID, int dokumentKundeLnr);
    // Throws DatabaseError.
    static TDokKunderec ReadRow(const kelmirad::RecordSet &q);
};

extern TclsDokumentKunde *cDokumentKunde;
