#pragma once

#include "clsEntity.h"
#include "clsSperrPerson.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

class TDataModuleDaten;

namespace kelmirad {
class Progress;
}

// One row of table Kunde.
struct TKundeFullRec {
    QString Persnr;       // KundePersnr
    QString Personennr;   // KundePersonennr: the person number as decimal text
    QString Anrede;
    QString Titel;
    QString Vorname;
    QString Nachname;
    QString Namenser;     // Namenserw
    bool IstAnonymisiert = false;

    void CreateNew() { *this = TKundeFullRec(); }
};

// The customers of letters (table Kunde), shared by all runs and updated in place. Failures go
// to the error collector with severity 90 and unit 7.
class TKunde : public TclsEntity {
public:
    TKunde(TDataModuleDaten &data);

    // Stores a customer, anonymised when the person is blocked, whatever the source of the data;
    // `anonymisiert` tells which. Writes only when a stored column would change. 1, or -1.
    int PutKunde(const TKundeFullRec &rec, bool &anonymisiert);
    int AddKunde(const TKundeFullRec &rec);
    // Rewrites the row of the record's key; appends it when missing.
    int UpdateKunde(const TKundeFullRec &rec);
    // 1, or -1 when not found or on error.
    int GetKunde(const QString &kundePersnr, TKundeFullRec &rec);
    // The stored rows of the customers with these keys, read in a few statements.
    struct StoredRows {
        QSet<QString> persnrs;              // the keys read, as stored
        QHash<QString, TKundeFullRec> rows; // by key as stored
    };
    // Throws DatabaseError.
    StoredRows ReadStored(const QStringList &kundePersnrs);
    // GetKunde answering from the rows read for the keys they hold.
    int GetKunde(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows &held);

    // For letter building, inside the unit of work that writes the letters: reads the stored rows
    // of the customers with these keys and the blocked persons in a few statements. Until
    // ForgetPreloaded() the lookups of those keys and of the blocked persons answer from memory,
    // and the writes keep it as stored. Throws DatabaseError.
    void Preload(const QStringList &kundePersnrs);
    void ForgetPreloaded();

    // Adds the archived rows under `parent`'s child `elementName` that are not stored yet. 1, or -1.
    int XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName, kelmirad::Progress *progress = nullptr);

private:
    // Makes the row of the key current: 1 found, 0 not, -1 failed.
    int Find(const QString &kundePersnr);
    // Find and read: 1 found, 0 not, -1 failed; from `held` (else the preloaded rows) for the keys
    // it holds.
    int Lookup(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows *held);
    // Lookup with its failure reported: 1, or -1.
    int Get(const QString &kundePersnr, TKundeFullRec &rec, const StoredRows *held);
    void WriteColumns(const TKundeFullRec &rec);
    // Reads the current row of the query; throws DatabaseError.
    static TKundeFullRec ReadRow(const kelmirad::RecordSet &query);
    // After a write: the preloaded row becomes what a read would give.
    void KeepStored(const TKundeFullRec &rec);

    struct Preloaded : StoredRows {
        QHash<qint64, TSperrAktion> blocked;
    };

    TDataModuleDaten &xData;
    std::optional<Preloaded> xPreloaded;
};

// Created at start-up once the main database is open.
extern TKunde *cKunde;
