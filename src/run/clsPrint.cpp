/*
 * Collects the attachment documents a letter brings to the printer and works out how many pages or
 * sheets they make. GetVorlage answers what the letter's template contributes, while GetUnterlagen
 * walks the letter's paper rows, leaves out those without a document or counted as replaced, and
 * puts the rest into the attachment cache. That cache is emptied at the start of each
 * GetUnterlagen call, so its content belongs to the letter asked for last and has to be used
 * before the next call.
 */
#include "clsPrint.h"

#include "DatabaseError.h"
#include "clsDokument.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsUnterlage.h"
#include "clsVorlage.h"

TclsPrint *cPrint = nullptr;

namespace {

constexpr int Unit = 36;
const QString Fail = QStringLiteral("@FAIL@");

// Rounds up for duplex: 3 pages give (3 + 1) / 2 = 2 sheets, 4 pages give 5 / 2 = 2, and 0 pages
// stay 0.
int sheetsOf(int pages, bool duplex)
{
    return duplex ? (pages + 1) / 2 : pages;
}

} // namespace

// The column order is the order in which GetUnterlagen passes its values to Write, so both have to
// change together.
TclsPrint::TclsPrint()
    : xUnterlagenCache(std::make_unique<TDBCache>(
          QStringList{QStringLiteral("Unterlagentext"), QStringLiteral("Dokument1"), QStringLiteral("Seiten1"), QStringLiteral("Dokument2"),
                      QStringLiteral("Seiten2")},
          QStringLiteral("Unterlagentext"), 64))
{
}

TclsPrint::~TclsPrint() = default;

void TclsPrint::GetVorlage(int ADocID, int &AOutAnzSeiten, bool &AOutPrintUnterlagen)
{
    // Set first, because the early return and a failed lookup both leave these values standing.
    AOutAnzSeiten = 0;
    AOutPrintUnterlagen = true;
    const int vorlagenr = cDokument ? cDokument->GetVorlagenNummer(ADocID) : -1;
    if (vorlagenr <= 0 || !cVorlage)
        return;
    QString name;
    QString folder;
    int pages = 0;
    bool printUnterlagen = true;
    if (cVorlage->GetVorlagenDokument(vorlagenr, name, folder, pages, printUnterlagen) == 1) {
        AOutAnzSeiten = pages;
        AOutPrintUnterlagen = printUnterlagen;
    }
}

int TclsPrint::GetUnterlagen(int dokID, int &anzseiten, const ErsetztOverride &ersetzt)
{
    xUnterlagenCache->ClearCache();
    anzseiten = 0;
    int result = 1;
    try {
        TDokKundeUnterRec row;
        // SetFilter2 already delivers the first row; a continue in the body still reaches GetNext.
        int found = cDokumentKundeUnterlage->SetFilter2(dokID, row);
        for (; found == 1; found = cDokumentKundeUnterlage->GetNext(row)) {
            int pages1 = 0;
            int pages2 = 0;
            QString catalogueText;
            const QString document1 = cUnterlage->GetUnterlagendokument(row.Unterlagentext, 1, pages1, catalogueText).trimmed();
            const QString document2 = cUnterlage->GetUnterlagendokument(row.Unterlagentext, 2, pages2, catalogueText).trimmed();
            if (document1.isEmpty() && document2.isEmpty())
                continue;
            if (document1 == Fail || document2 == Fail) {
                cError->AddLogLineStd(TSBError::sevWarning, Unit, 109, row.Unterlagentext + QStringLiteral("nicht gefunden."), true);
                continue;
            }
            // The override may abstain with nullopt, and then the stored flag counts.
            // ErsetztManuell outranks both: a decision of false still leaves the row replaced.
            const std::optional<bool> decided = ersetzt ? ersetzt(row) : std::nullopt;
            const bool replaced = decided.value_or(row.Ersetzt) || row.ErsetztManuell;
            if (!replaced)
                xUnterlagenCache->Write({catalogueText, document1, pages1, document2, pages2});
        }
        // A negative result ends the loop just as the last row does, so it is told apart here.
        if (found < 0)
            result = -1;
    } catch (const kelmirad::DatabaseError &) {
        result = -1;
    }
    // Only the filter goes: a print job reads many letters' papers and must not read the whole
    // table after each.
    cDokumentKundeUnterlage->RemoveFilterAll();
    if (result < 0) {
        cError->AddLogLineStd(TSBError::sevError, Unit, 110, QStringLiteral("Fehler beim Ermitteln der Unterlagendokumente."), true);
        return -1;
    }
    const bool duplex = SBIni && SBIni->xPapKatSettings.xIsDuplex->ReadBoole();
    for (int more = xUnterlagenCache->GetFirst(); more == 1; more = xUnterlagenCache->GetNext())
        anzseiten += sheetsOf(xUnterlagenCache->FieldValue(QStringLiteral("Seiten1")).toInt(), duplex)
                   + sheetsOf(xUnterlagenCache->FieldValue(QStringLiteral("Seiten2")).toInt(), duplex);
    return 1;
}
