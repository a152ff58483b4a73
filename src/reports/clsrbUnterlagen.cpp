/*
 * Sets up the list of replaced papers for the shared run-list code and narrows which of its rows
 * count.
 */
#include "clsrbUnterlagen.h"

#include "clsIni.h"
#include "dtaDaten.h"

TrbUnterlagen *crbUnterlagen = nullptr;

// The target setting is read through SBIni, which must therefore exist before this object is
// built; the last sort key puts the newest key date first.
TrbUnterlagen::TrbUnterlagen(TDataModuleDaten &data)
    : TrbRunListe(data.QueryUnterlagenErsetzt, QStringLiteral("vUnterlagenErsetzt"), QStringLiteral("Unterlagen"),
                  SBIni->xBaseSettings.xLstDstUnterlagen, 50,
                  {{QStringLiteral("BerNrListe"), false},
                   {QStringLiteral("VerbundNr"), false},
                   {QStringLiteral("NameListe"), false},
                   {QStringLiteral("Unterlagentext"), false},
                   {QStringLiteral("StichtagDate"), true}},
                  QStringLiteral("Entfernte Unterlagen "))
{
}

int TrbUnterlagen::CountRows(const kelmirad::ListRows &rows) const
{
    // When the view has no such column the position is -1 and the count stays 0.
    const int column = rows.column(QStringLiteral("Ersetzt"));
    int count = 0;
    for (const QVector<QVariant> &row : rows.rows)
        count += column >= 0 && row.at(column).toBool() ? 1 : 0;
    return count;
}
