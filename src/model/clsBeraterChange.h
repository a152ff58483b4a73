#pragma once

#include "clsEntity.h"

#include <QString>
#include <QStringList>
#include <vector>

// One routing rule: an organisational unit pattern (each part digits or "*") and the adviser
// who receives what matches it.
struct TBeraterChangeRec {
    QString gst;
    QString sc;
    QString bp;
    int beraternr = 0;
};

// The adviser routing rules (table BeraterChange). Rules are taken in descending text order of
// branch, service centre and position, so digit patterns come before "*" at each level; the
// order is decided here rather than by the database's collation. Reports use unit 43.
class TclsBeraterChange : public TclsEntity {
public:
    TclsBeraterChange(kelmirad::RecordSet &query);

    // 1 with a rule, 0 when there is none (more).
    int GetFirst(TBeraterChangeRec &rec);
    int GetNext(TBeraterChangeRec &rec);
    // -1 when the row cannot be stored (a pattern that exists already).
    int Append(const TBeraterChangeRec &rec);
    // The adviser of the rule with that pattern; 1 also when there is no such rule.
    int Edit(const TBeraterChangeRec &rec);
    // 1 also when there is no such rule.
    int Delete(const TBeraterChangeRec &rec);
    // 1 when a rule with that pattern exists, else -1.
    int Exists(const TBeraterChangeRec &rec);
    // The unit of the first rule whose three parts match the zero-filled parts of `rec`: 1 with
    // the adviser's branch, service centre and position, 0 when none matches, -1 on failure.
    int Match(const TBeraterChangeRec &rec, int &gst, int &sc, int &bp);
    int Requery();
    // "GGG SS BB" of every rule that routes to the adviser: 1, or -1.
    int List(int beraternr, QStringList &list);

private:
    int FetchData(TBeraterChangeRec &rec);
    // Reads the rules of the selection in rule order.
    void ReadRules();
    bool LocateRule(const TBeraterChangeRec &rec);

    std::vector<TBeraterChangeRec> xRules;
    size_t xNext = 0;
};

// Created at start-up from schema version 2.6.1 on.
extern TclsBeraterChange *cBeraterChange;
