#pragma once

#include "clsrbListe.h"

class TDataModuleDaten;

namespace kelmirad {
class Progress;
}

enum TrbMode { mrbBeraterListeBerater, mrbBeraterlisteSB, mrbBeraterListeKDBerater, mrbBeraterlisteKDSB };

// The lists of one adviser or clerk (column Beraternr of the view), by recipient or by customer.
class TrbPersonListe : public TrbListe {
public:
    int CreateListeSingle(int run, int beraternr) { return CreateListeIntern(run, beraternr, QString()); }
    int CreateListe(int run, int beraternr) { return CreateListeIntern(run, beraternr, QString()); }
    int PrintListe(int run, int beraternr, const QString &printer) { return CreateListeIntern(run, beraternr, printer); }
    // One file for every adviser (or clerk) of the run, all laid out in one batch; 1, or -1 after
    // error 102.
    int CreateListeBeraterAll(int run, kelmirad::Progress *progress);
    // 1 when the person's list of the run would have rows, 0 when not, -1 on failure.
    int AnyData(int run, int beraternr);
    QString GetFilename(int run, int beraternr);

    TrbMode xMode;
    QString xReportFileName;

protected:
    TrbPersonListe(kelmirad::RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target,
                   int unit, TrbMode mode, const QString &filePrefix, bool byCustomer, int dbtype);

    int CreateListeIntern(int run, int beraternr, const QString &printer);
    kelmirad::ListJob Job(int run, int beraternr, kelmirad::ListRows rows);

    QString xFilePrefix;
    bool xByCustomer;
};

// Sort of every adviser and clerk list.
QList<kelmirad::ListSortKey> PersonListSort();
