/*
 * Serves the letter counts of a run, for advisers or for clerks, from one of two database views.
 * The mode given at construction picks query, view, key columns and number column; after that both
 * kinds run through the same code. SetFilter and GetData place the cursor and copy a row into
 * xData, while the look-ups search the rows that the last BuildSQL left. The methods share one
 * record set, so a filter set by one call limits what the next can find.
 */
#include "clsBeraterliste.h"

#include "clsError.h"
#include "dtaDaten.h"

#include <QSqlQuery>

using kelmirad::DatabaseError;
using kelmirad::RecordSet;

TclsBeraterliste *cBeraterliste = nullptr;
TclsBeraterliste *cSBListe = nullptr;

namespace {

constexpr int UnitBeraterListe = 20;

bool clerks(TBeraterListeMode mode)
{
    return mode == mberaterlisteSB;
}

} // namespace

TclsBeraterliste::TclsBeraterliste(TDataModuleDaten &data, TBeraterListeMode mode)
    : TclsEntity(clerks(mode) ? data.QueryAktionSachbearbeiterliste : data.QueryAktionBeraterliste,
                 clerks(mode) ? QStringLiteral("SELECT * FROM VAktionSachbearbeiterCn") : QStringLiteral("SELECT * FROM VAktionBeraterCn"),
                 clerks(mode) ? QStringLiteral("Aktionsnummer;Sachbearbeiternr") : QStringLiteral("Aktionsnummer;Beraternr"),
                 clerks(mode) ? QStringLiteral("AktionSachbearbeiter") : QStringLiteral("AktionBerater")),
      xMode(mode),
      xBerSBNr(clerks(mode) ? QStringLiteral("Sachbearbeiternr") : QStringLiteral("Beraternr"))
{
    // The data module reads only the view's columns; the counts are read here, so that a look-up
    // before the first filter finds the rows that the opened view held.
    BuildSQL();
}

int TclsBeraterliste::SetFilter(int run)
{
    xAktionsnummer = run;
    AddFilterInt(QStringLiteral("Aktionsnummer"), run);
    if (BuildSQL() < 0)
        return ReportFatal(UnitBeraterListe, 107, QString::number(run));
    try {
        xQuery->first();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBeraterListe, 107, QString::number(run) + QStringLiteral(" - ") + e.message());
    }
    return GetData();
}

int TclsBeraterliste::GetData()
{
    try {
        // A selection without rows has no current row, so a run without counts gives 0 and xData
        // keeps its former values.
        if (!xQuery->hasCurrent())
            return 0;
        // The number column depends on the mode, so for the clerks' list Beraternr holds a clerk's
        // number.
        xData.Beraternr = xQuery->value(xBerSBNr).toInt();
        xData.AnzahlUnterlagen = xQuery->value(QStringLiteral("Anzahl")).toInt();
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TclsBeraterliste::ClearFilter()
{
    RemoveFilterAll();
    BuildSQL();
    return 0;
}

int TclsBeraterliste::Requery()
{
    BuildSQL();
    return 1;
}

int TclsBeraterliste::FindEmptyBeraterliste(int run, QStringList &list)
{
    // A customer's own adviser is stored as -1 when he is the letter's adviser.
    const QString customerColumn = clerks(xMode) ? QStringLiteral("KDSBNr") : QStringLiteral("KDBeraternr");
    try {
        xAktionsnummer = run;
        // Leftover filters go first: a count row hidden by one would make its adviser look as if
        // he had no letter. The run's own filter stays set afterwards.
        RemoveFilterAll();
        AddFilterInt(QStringLiteral("Aktionsnummer"), run);
        if (BuildSQL() < 0)
            return -1;
        QSqlQuery customers = xQuery->database().exec(
            QStringLiteral("SELECT DISTINCT DokumentKunde.%1 FROM DokumentKunde INNER JOIN Dokument ON Dokument.DokumentID = DokumentKunde.DokumentID "
                           "WHERE Dokument.Aktionsnummer = ? AND DokumentKunde.%1 > 0 ORDER BY DokumentKunde.%1")
                .arg(customerColumn),
            {run});
        while (customers.next()) {
            const int number = customers.value(0).toInt();
            // The key field splits into the run column and the number column, in the order of the
            // two values. For run 7 with customer numbers 12 and 15 and a count row for 7/12
            // alone, the list gains "15".
            if (!xQuery->locate(xKeyField.split(QLatin1Char(';')), {run, number}))
                list << QString::number(number);
        }
        return 1;
    } catch (const DatabaseError &) {
        return -1;
    }
}

int TclsBeraterliste::GetBeraterlisteCn(int run, int number)
{
    try {
        if (!xQuery->locate(xKeyField.split(QLatin1Char(';')), {run, number}))
            return -1;
        return xQuery->value(QStringLiteral("Anzahl")).toInt();
    } catch (const DatabaseError &e) {
        return ReportFatal(UnitBeraterListe, 106, QString::number(run) + QLatin1Char('/') + QString::number(number) + QStringLiteral(" - ") + e.message());
    }
}
