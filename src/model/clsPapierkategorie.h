#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct TrecPapierkategorie {
    int id = 0;
    QString name;
    int maxseiten = 0;
    QString beschreibung;
};

// The paper categories: each covers letters up to a number of sheets; a letter gets the smallest
// category that fits.
class TclsPapierkategorie : public TclsEntity {
public:
    // `dcQuery` is the data center's copy of the table.
    TclsPapierkategorie(kelmirad::RecordSet &query, kelmirad::RecordSet &dcQuery);

    // Every name in ascending order of the maximum, read anew; nothing on failure.
    std::optional<QStringList> GetListe();
    // 1 found (the name ignoring case), -1 not found (not reported; the caller decides) or failure.
    int GetRecord(const QString &katname, TrecPapierkategorie &myrec);
    int GetRecordID(int id, TrecPapierkategorie &myrec);
    // Rewrites the row of myrec.id, or appends a row under the next free id.
    int PutRecord(const TrecPapierkategorie &myrec);
    int DelRecord(const QString &katname);
    // The largest id, 0 for an empty table, -1 on failure.
    int GetHighest();
    // The category with the smallest maximum of at least `seiten` sheets; -1 when none is large enough.
    int GetKat(int seiten);

    TDBCache &GetPapkatCache() { return *PapkatCache; }
    TDBCache &GetDCPapkatCache() { return *DCPapkatCache; }

private:
    void readCurrent(TrecPapierkategorie &myrec) const;
    void writeCurrent(const TrecPapierkategorie &myrec);

    std::unique_ptr<TDBCache> PapkatCache;
    std::unique_ptr<TDBCache> DCPapkatCache;
};

// Created at start-up.
extern TclsPapierkategorie *cPapierKategorie;
