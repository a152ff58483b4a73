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
    ~TrbPersonListe() override;
    // One file for every adviser (or clerk) of the run, all laid out in one batch; 1, or -1 after
    // error 102. Takes up the lists started by FillAhead() for the run.
    int CreateListeBeraterAll(int run, kelmirad::Progress *progress);
    // Reads the run's rows and starts every person's list (see PendingLists) while the caller goes
    // on; silent: what fails here is left to CreateListeBeraterAll, which tells it.
    void FillAhead(int run);
    // Drops lists started ahead and not taken up; their layouts are withdrawn.
    void DropAhead();
    // 1 when the person's list of the run would have rows, 0 when not, -1 on failure.
    int AnyData(int run, int beraternr);
    QString GetFilename(int run, int beraternr);
    // The numbers of the persons who have rows in the run's list, so a list of their own; throws
    // DatabaseError.
    QList<int> Persons(int run);

    TrbMode xMode;
    QString xReportFileName;

protected:
    TrbPersonListe(kelmirad::RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target,
                   int unit, TrbMode mode, const QString &filePrefix, bool byCustomer);

    int CreateListeIntern(int run, int beraternr, const QString &printer);
    kelmirad::ListJob Job(int run, int beraternr, kelmirad::ListRows rows);

    QString xFilePrefix;
    bool xByCustomer;

private:
    struct Ahead {
        int run = 0;
        QList<int> numbers;
        std::unique_ptr<kelmirad::PendingLists> lists;
    };
    // Every person's list of the run, in the order of the persons' numbers, which go to `numbers`;
    // throws DatabaseError.
    QList<kelmirad::ListJob> AllJobs(int run, QList<int> &numbers);

    std::unique_ptr<Ahead> m_ahead;
};

// Sort of every adviser and clerk list.
QList<kelmirad::ListSortKey> PersonListSort();
