#pragma once

#include "clsrbListe.h"

class TDataModuleDaten;

// A list of the whole run (removed papers, routing): written only when it has rows, else 0.
class TrbRunListe : public TrbListe {
public:
    // 1 written, 0 no rows (no file), -1 failed.
    int CreateListe(int run) { return CreateListeIntern(run, QString()); }
    int PrintListe(int run, const QString &printer) { return CreateListeIntern(run, printer); }
    int AnyData(int run);
    QString GetFilename(int run);

protected:
    TrbRunListe(kelmirad::RecordSet &query, const QString &view, const QString &templateName, TSBSingleIni *target, int unit,
                const QList<kelmirad::ListSortKey> &sort, const QString &filePrefix);
    // The rows that count for AnyData.
    virtual int CountRows(const kelmirad::ListRows &rows) const { return rows.count(); }

private:
    int CreateListeIntern(int run, const QString &printer);
    QString xFilePrefix;
};
