#pragma once

#include "clsEntity.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <utility>

// One row of table DokumentKundeUnterlagen: a required paper of a letter customer.
struct TDokKundeUnterRec {
    int DokumentID = 0;
    int DokumentKundeLnr = 0;
    int Lnr = 0;
    QString Unterlagentext;
    QString Stichtag;
    bool Ersetzt = false;
    bool ErsetztManuell = false;
    QString Memo;
    QString Mahnstufe;
};

// The required papers of the letter customers: table DokumentKundeUnterlagen, numbered from 1
// within a customer. Selections are ordered by letter, paper text and key date, latest first.
// Failures are reported with severity 90 and unit 16.
class TclsDokumentKundeUnterlage : public TclsEntity {
public:
    TclsDokumentKundeUnterlage(kelmirad::RecordSet &query);

    // The customer whose papers follow. The next paper gets the customer's highest line number
    // plus one. Database errors are raised.
    void NewKunde(int dokumentID, int dokumentKundeLnr);
    // The same for a customer whose highest line number the caller knows (0 for a customer just
    // added to the letter); nothing is read.
    void NewKunde(int dokumentID, int dokumentKundeLnr, int highestLnr);
    int AddDokumentUnterlage(const QString &unterlagentext, const QString &stichtag, const QString &mahnstufe);
    // The papers (text and key date) of the customer in that order, written together: all of
    // them or none (reported). 1, or -1.
    int AddDokumentUnterlagen(const QList<std::pair<QString, QString>> &papers, const QString &mahnstufe);
    // The papers of one letter customer, or (SetFilter2) of all customers of a letter.
    int SetFilter(int dokumentID, int dokumentKundeLnr, TDokKundeUnterRec &rec);
    int SetFilter2(int dokumentID, TDokKundeUnterRec &rec);
    int GetNext(TDokKundeUnterRec &rec);
    int GetData(TDokKundeUnterRec &rec);
    // The papers of many letters by letter, in the selection's order, a few statements for all,
    // whatever the selection holds. Throws DatabaseError.
    QHash<int, QList<TDokKundeUnterRec>> ReadLetters(const QList<int> &dokumentIDs);
    int ClearFilter();
    int GetDokumentKundeUnterlage(int dokumentID, int dokumentKundeLnr, int lnr, TDokKundeUnterRec &rec);
    bool GetErsetzt(int dokumentID, int dokumentKundeLnr, int lnr);
    bool GetErsetztManuell(int dokumentID, int dokumentKundeLnr, int lnr);
    int SetErsetzt(int dokumentID, int dokumentKundeLnr, int lnr, bool ersetzt);
    int SetErsetztManuell(int dokumentID, int dokumentKundeLnr, int lnr, bool ersetzt);
    int SetMemo(int dokumentID, int dokumentKundeLnr, int lnr, const QString &memo);
    QString GetMemo(int dokumentID, int dokumentKundeLnr, int lnr);
    // True when the selection holds fewer than two papers that are still printed.
    bool IsLast();
    int Requery();

    // The papers of every customer of the run, each under its customer's element (by DokumentID and
    // DokumentKundeLnr).
    int XMLExport(int aktionsnummer, const QHash<QPair<int, int>, pugi::xml_node> &customers, const QString &name);
    int XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name);

    int xDokID = 0;
    int xDokKundeLnr = 0;
    // The last line number used for the customer.
    int xLnr = 0;

private:
    bool LocatePaper(int dokumentID, int dokumentKundeLnr, int lnr);
    // Throws DatabaseError naming the column.
    static TDokKundeUnterRec ReadRow(const kelmirad::RecordSet &q);
    int Select(int dokumentID, int dokumentKundeLnr, TDokKundeUnterRec &rec, int failed);
    bool ReadFlag(int dokumentID, int dokumentKundeLnr, int lnr, const QString &column);
    int WriteValue(int dokumentID, int dokumentKundeLnr, int lnr, const QString &column, const QVariant &value, int notFound, int failed);
};

extern TclsDokumentKundeUnterlage *cDokumentKundeUnterlage;
