#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QList>
#include <QString>
#include <memory>

// One row of table GST.
struct TGSTFullRec {
    int gst = 0;
    QString BezeichnungLang;
    QString Bezeichnungkurz;
    QString Postleitzahl;
    QString Strasse;
    QString Haus_Nr;
    QString Ort;
    QString Telefon;
    QString Fax;
    QString EMail;
    QString Online;
};

// The branches. Branches met once are kept in a row cache for the lifetime of the instance.
class TclsGST : public TclsEntity {
public:
    TclsGST(kelmirad::RecordSet &query);

    // Stores a branch: a new one is always appended, an existing one rewritten only when updates
    // are allowed. A branch already cached is not written again. 1, or -1.
    int PutGST(bool updateAllowed, bool &isNew, const TGSTFullRec &rec);
    int AddGST(const TGSTFullRec &rec);
    int UpdateGST(const TGSTFullRec &rec);
    // Positions the branch cache on the branch: 1, or -1 (reported) when it is missing.
    int GetGST(int branch);
    // The long name, or "@FAIL@".
    QString GetGSTName(int branch);
    int Requery();

    // The whole row of one branch: 1, 0 when there is none, -1 on failure (reported).
    int ReadGSTRow(int branch, TGSTFullRec &row);
    // Deletes one branch: 1, 0 when there is none, -1 on failure (reported). Its employees are
    // the caller's to check.
    int DeleteGST(int branch);
    // Every row in branch order, read again from the table.
    QList<TGSTFullRec> AllRows();

    TDBCache &GetGSTCache() { return *GSTCache; }

private:
    void writeTexts(const TGSTFullRec &rec);
    TGSTFullRec currentRow() const;

    std::unique_ptr<TDBCache> GSTCache;
};

// Created at start-up.
extern TclsGST *cGST;
