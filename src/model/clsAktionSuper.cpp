/*
 * Builds the tree of one letter run in an item model: run, advisers, templates, letters, customers
 * and their papers. ReadAktion makes the top node; each reader below adds one level and hands
 * every new node to the next reader with the depth lowered by one. A node carries a TNodeRec that
 * its children copy and extend, so a reader finds the keys for its query in the parent node. The
 * rows come from shared global entities, one for each level, so an inner walk does not move the
 * outer one, and guards clear the filters afterwards. A failed level makes the levels above it
 * fail too.
 */
#include "clsAktionSuper.h"

#include "DokumentTools.h"
#include "HostMarker.h"
#include "clsAktionBerater.h"
#include "clsAktionCn.h"
#include "clsAktionVorlageBerater.h"
#include "clsAktionen.h"
#include "clsBerater.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsEmpfaenger.h"
#include "clsError.h"
#include "clsGST.h"
#include "clsKunde.h"
#include "clsVorlage.h"
#include "tools.h"

#include <QLocale>
#include <QScopeGuard>
#include <QStandardItemModel>

using kelmirad::dokument::PerfScope;

TAktionSuper *AktionSuper = nullptr;

namespace {

constexpr int UnitAktionSuper = 21;

QString counts(int all, int printed)
{
    // 12 letters with 5 printed give " (12/5)".
    return QStringLiteral(" (%1/%2)").arg(all).arg(printed);
}

QStandardItem *addNode(QStandardItem &parent, const QString &text, int image, const TNodeRec &rec)
{
    // Belongs to nobody until appendRow hands it to the parent, which owns it from then on; the
    // returned pointer is good as long as the parent keeps the row.
    auto *node = new QStandardItem(text);
    node->setEditable(false);
    node->setData(QVariant::fromValue(rec), TAktionSuper::NodeRole);
    node->setData(image, TAktionSuper::ImageRole);
    parent.appendRow(node);
    return node;
}

TNodeRec nodeRec(const QStandardItem &node)
{
    return node.data(TAktionSuper::NodeRole).value<TNodeRec>();
}

} // namespace

// The depth counts levels including the run: 1 gives the run node alone, 3 goes down to the
// templates, 6 reaches the papers. The node is added to those already in the model, which is not
// cleared here.
int TAktionSuper::ReadAktion(int depth, int run, int berater, QStandardItemModel &nodes)
{
    QStandardItem *node = nullptr;
    {
        // The inner block ends this PerfScope before the lower levels are read, so that it covers
        // the run node alone.
        PerfScope timer(QStringLiteral("Tree1Aktion"));
        TAktionRec aktion;
        if (cAktion->GetAktion(run, aktion) != 1)
            return ReportFatal(UnitAktionSuper, 101, QString::number(run));
        // The counts as they stand now; a run without letters has none and shows zeros.
        TCnDruckRec cn;
        cAktionCn->Requery();
        cAktionCn->GetCn(run, cn);
        TNodeRec rec;
        rec.aktionsnummer = run;
        rec.cnall = cn.Anzahl;
        rec.cnprinted = cn.AnzahlGedruckt;
        const QString text = QStringLiteral("Aktion: ") + QString::number(run) + QLatin1Char(' ')
                             + QLocale().toString(aktion.datum.date(), QLocale::ShortFormat) + counts(cn.Anzahl, cn.AnzahlGedruckt);
        node = addNode(*nodes.invisibleRootItem(), text, 1, rec);
    }
    // The run node stays in the model when a lower level fails; the caller learns of it only
    // through the -1.
    return readBerater(*node, depth - 1, berater) == 1 ? 1 : -1;
}

int TAktionSuper::readBerater(QStandardItem &parent, int depth, int berater)
{
    if (depth <= 0)
        return 1;
    PerfScope timer(QStringLiteral("Tree1Berater"));
    const int run = nodeRec(parent).aktionsnummer;
    // The view keeps its filter entries until they are removed, whichever way the walk ends.
    const auto clearFilter = qScopeGuard([] { cAktionBerater->RemoveFilterAll(); });
    TAktionBeraterRec row;
    // SetFilter already delivers the first row, so the loop handles that one before it asks for
    // the next. It ends with 0 after the last row and with a negative value on failure, which is
    // told apart below.
    int found = cAktionBerater->SetFilter(run, row);
    for (; found == 1; found = cAktionBerater->GetNext(row)) {
        // 0 stands for all advisers. The others are skipped here and not in the filter, so all
        // rows of the run are still walked.
        if (berater != 0 && row.beraternr != berater)
            continue;
        const QString key = QString::number(run) + QLatin1Char('/') + QString::number(row.beraternr);
        if (cBerater->GetBerater(row.beraternr) != 1)
            return ReportFatal(UnitAktionSuper, 102, key);
        // GetBerater has loaded the adviser into this cache; the key and the name for the node
        // text come from there.
        const TDBCache &adviser = cBerater->GetBeraterCache();
        const int gst = adviser.FieldValue(QStringLiteral("EMPF_GST")).toInt();
        const QString text = BuildBeraterKey(gst, adviser.FieldValue(QStringLiteral("EMPF_SC")).toInt(),
                                             adviser.FieldValue(QStringLiteral("EMPF_BP")).toInt())
                             + QLatin1Char(' ') + adviser.FieldValue(QStringLiteral("Ber_Name")).toString() + QStringLiteral(", ")
                             + adviser.FieldValue(QStringLiteral("Ber_Vorname")).toString() + counts(row.Anzahl, row.AnzahlGedruckt);
        // Nothing of the result is used in the node; the call makes sure that the number can be
        // found, and the walk ends before the node is made if it cannot.
        if (cGST->GetGST(gst) != 1)
            return ReportFatal(UnitAktionSuper, 103, key);
        // Starts from the parent's record to carry the run number down; the counts are then
        // replaced by the adviser's own.
        TNodeRec rec = nodeRec(parent);
        rec.beraternr = row.beraternr;
        rec.cnall = row.Anzahl;
        rec.cnprinted = row.AnzahlGedruckt;
        if (readVorlagen(*addNode(parent, text, 2, rec), depth - 1) != 1)
            return ReportFatal(UnitAktionSuper, 104, key);
    }
    if (found < 0)
        return ReportFatal(UnitAktionSuper, 105, QString::number(run) + QLatin1Char('/') + QString::number(row.beraternr));
    return 1;
}

int TAktionSuper::readVorlagen(QStandardItem &parent, int depth)
{
    if (depth <= 0)
        return 1;
    PerfScope timer(QStringLiteral("Tree1Vorlage"));
    const TNodeRec adviser = nodeRec(parent);
    const auto clearFilter = qScopeGuard([] { AktionVorlageBerater->ClearFilter(); });
    TAktionVorlageBeraterRec row;
    // The -1 leaves the template open, since the templates of this run and adviser are what the
    // walk is to find.
    int found = AktionVorlageBerater->SetFilter(adviser.aktionsnummer, -1, row, adviser.beraternr);
    for (; found == 1; found = AktionVorlageBerater->GetNext(row)) {
        QString name;
        // The result is not checked: a failed name lookup does not end the walk, unlike a missing
        // adviser or recipient.
        cVorlage->GetVorlagenname(row.vorlagenr, name);
        TNodeRec rec = adviser;
        rec.vorlagenr = row.vorlagenr;
        rec.cnall = row.anzahl;
        rec.cnprinted = row.anzahlgedruckt;
        QStandardItem *node = addNode(parent, QStringLiteral("Vorlage: ") + name + counts(row.anzahl, row.anzahlgedruckt), 3, rec);
        if (readDokumente(*node, depth - 1) != 1)
            return ReportFatal(UnitAktionSuper, 106,
                               QStringLiteral("%1/%2/%3").arg(rec.aktionsnummer).arg(rec.beraternr).arg(rec.vorlagenr));
    }
    if (found < 0)
        return ReportFatal(UnitAktionSuper, 107, QString());
    return 1;
}

int TAktionSuper::readDokumente(QStandardItem &parent, int depth)
{
    if (depth <= 0)
        return 1;
    PerfScope timer(QStringLiteral("Tree1Dokument"));
    const TNodeRec vorlage = nodeRec(parent);
    // Cleared before use as well, because entries left by another user of cDokument would narrow
    // the letters found here.
    cDokument->RemoveFilterAll();
    const auto clearFilter = qScopeGuard([] {
        cDokument->RemoveFilterAll();
        // Reads the rows again without the filter, so that later users do not find only the
        // letters of this template.
        cDokument->BuildSQL();
    });
    TDokumentrec letter;
    int found = cDokument->SetFilter(vorlage.aktionsnummer, vorlage.vorlagenr, vorlage.beraternr, -1, -1, QString(), QString(), letter);
    for (; found == 1; found = cDokument->GetNext(letter)) {
        TEmpfaengerFullRec recipient;
        if (cEmpfaenger->GetEmpfaenger(letter.empf_persnr, letter.empf_adressid, recipient) != 1)
            return ReportFatal(UnitAktionSuper, 108, letter.empf_persnr);
        TNodeRec rec = vorlage;
        rec.dokumentID = letter.dokumentID;
        rec.empfpersnr = letter.empf_persnr;
        // A single letter counts as 1 of 1 or 0 of 1 printed, in the same fields that hold sums on
        // the levels above.
        rec.cnall = 1;
        rec.cnprinted = letter.printed ? 1 : 0;
        const QString text = QStringLiteral("Dokument: ") + QString::number(letter.dokumentID) + QLatin1Char(' ') + recipient.Nachname;
        if (readKunden(*addNode(parent, text, 9, rec), depth - 1) != 1)
            return ReportFatal(UnitAktionSuper, 109, QString::number(letter.dokumentID));
    }
    if (found < 0)
        return ReportFatal(UnitAktionSuper, 110, QString::number(letter.dokumentID));
    return 1;
}

int TAktionSuper::readKunden(QStandardItem &parent, int depth)
{
    if (depth <= 0)
        return 1;
    const TNodeRec dokument = nodeRec(parent);
    const auto clearFilter = qScopeGuard([] { cDokumentKunde->ClearFilter(); });
    TDokKunderec line;
    int found = cDokumentKunde->SetFilter(dokument.dokumentID, line, false);
    for (; found == 1; found = cDokumentKunde->GetNext(line)) {
        // The marker customer of a host row without customer has no row of its own.
        TKundeFullRec customer;
        // The marker is tested first, which skips the lookup; the node is then made from the
        // fresh, unfilled customer record.
        if (line.KundePersnr != hostMarkerValue() && cKunde->GetKunde(line.KundePersnr, customer) != 1)
            return ReportFatal(UnitAktionSuper, 111, line.KundePersnr);
        TNodeRec rec = dokument;
        rec.Dokkundelnr = line.DokKundeLnr;
        // The copied record still holds the letter's counts, which would be wrong for a customer.
        rec.cnall = 0;
        rec.cnprinted = 0;
        if (readUnterlagen(*addNode(parent, QStringLiteral("Kunde: ") + customer.Nachname, 5, rec), depth - 1) != 1)
            return ReportFatal(UnitAktionSuper, 112, QString());
    }
    if (found < 0)
        return ReportFatal(UnitAktionSuper, 113, QString());
    return 1;
}

int TAktionSuper::readUnterlagen(QStandardItem &parent, int depth)
{
    if (depth <= 0)
        return 1;
    const TNodeRec kunde = nodeRec(parent);
    const auto clearFilter = qScopeGuard([] { cDokumentKundeUnterlage->ClearFilter(); });
    TDokKundeUnterRec paper;
    // The papers hang on a customer line of a letter, so both numbers are needed; readDokumente
    // and readKunden have put them into the record.
    int found = cDokumentKundeUnterlage->SetFilter(kunde.dokumentID, kunde.Dokkundelnr, paper);
    for (; found == 1; found = cDokumentKundeUnterlage->GetNext(paper)) {
        TNodeRec rec = kunde;
        rec.Lnr = paper.Lnr;
        // The last level: nothing is read below a paper, and its counts stay at the zeros taken
        // over from the customer.
        addNode(parent, paper.Unterlagentext, 6, rec);
    }
    if (found < 0)
        return ReportFatal(UnitAktionSuper, 114, QString());
    return 1;
}
