#pragma once

#include "clsCache.h"
#include "clsEmpfaengerDefault.h"
#include "clsEntity.h"
#include "clsSperrPerson.h"
#include "tools.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

class TDataModuleDaten;

namespace kelmirad {
class Progress;
}

// One row of table Empfaenger.
struct TEmpfaengerFullRec {
    QString Persnr;
    QString AdressID;
    QString BriefAnrede1;
    QString BriefAnrede1Original;
    QString BriefAnrede2;
    QString BriefAnrede2Original;
    QString Anrede;
    QString Titel;
    QString Adresse;            // the printed block, lines separated by CR LF
    QString AdresseOriginal;
    QString Adresszeile1;
    QString Adresszeile2;
    QString Adresszeile3;
    QString Adresszeile4;
    QString Adresszeile5;
    QString Adresszeile6;
    QString Adresszeile7;
    QString Vorname;
    QString Nachname;
    QString Namenserw;
    QString Sortierung1;
    QString Sortierung2;
    QString Sortierung3;
    QString EMailAn;
    QString EMailAnManual;
    QString EMailCC;
    QString EMailCCManual;
    QString EmailBCC;
    QString EmailBCCManual;
    QString VerbundNr;
    bool EMailGesperrt = false;  // column EMailAktiv: true = no e-mail to this recipient
    bool DoUseAdresseOriginal = false;
    qint64 Personennummer = 0;
    QDateTime AdresseChangeAm = DateNotSet();
    QString AdresseChangeVon;
    QDateTime BriefanredeChangeAm = DateNotSet();
    QString BriefanredeChangeVon;
    QDateTime EMailChangeAm = DateNotSet();
    QString EMailChangeVon;
    bool IstAnonymisiert = false;
};

// The recipients of letters (table Empfaenger): a person at one address, shared by all runs and
// updated in place when the person comes again. Failures go to the error collector with
// severity 90 and unit 8.
class TclsEmpfaenger : public TclsEntity {
public:
    TclsEmpfaenger(TDataModuleDaten &data);

    // Stores a recipient. Data from the host takes the addresses and the blocked flag of the
    // person's mail release entry and is anonymised for a blocked person; `anonymisiert` tells
    // which. Writes only when a stored column would change. 1, or -1.
    int PutEmpfaenger(const TEmpfaengerFullRec &rec, bool fromHost, bool &anonymisiert);
    // The same, for a caller that has just read the stored row (GetEmpfaenger): `stored` is that
    // row, or empty when the recipient is not stored yet. Saves reading it once more.
    int PutEmpfaenger(const TEmpfaengerFullRec &rec, bool fromHost, bool &anonymisiert, const std::optional<TEmpfaengerFullRec> &stored);
    int AddEmpfaenger(const TEmpfaengerFullRec &rec);
    // Rewrites the row of the record's key as it is stored now; appends it when missing.
    int UpdateEmpfaenger(const TEmpfaengerFullRec &rec);
    // 1, or -1 when not found or on error.
    int GetEmpfaenger(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec);
    // The stored rows of the recipients with these person keys, read in a few statements.
    struct StoredRows {
        QSet<QString> persnrs;                      // the person keys read, as stored
        QHash<QString, TEmpfaengerFullRec> rows;    // by person and address key as stored
    };
    // Throws DatabaseError.
    StoredRows ReadStored(const QStringList &empfPersnrs);
    // GetEmpfaenger answering from the rows read for the person keys they hold.
    int GetEmpfaenger(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows &held);
    // Reads the current row.
    int GetData(TEmpfaengerFullRec &rec);
    using TclsEntity::GetData;

    // Writing (trim false): the name, salutation, address and key texts that are empty become one
    // blank. Reading (trim true): they are trimmed.
    static void CorrectEmpfaenger(TEmpfaengerFullRec &rec, bool trim);
    // Empties the record for new data; the original salutations and IstAnonymisiert stay.
    static void InitEmpfaenger(TEmpfaengerFullRec &rec);

    // First name, surname and name extension; empty when not found.
    QString GetEmpfaengerBez(const QString &empfPersnr, const QString &empfAdressID);
    // Each line, or the host's original where the line is empty. 1, or -1.
    int GetEmpfaengerBriefanrede(const QString &empfPersnr, const QString &empfAdressID, QString &anrede1, QString &anrede2);
    // Each address the manual one where there is one, else the standard one. 1, or -1.
    int GetEmpfaengerEMail(const QString &empfPersnr, const QString &empfAdressID, QString &to, QString &cc, QString &bcc,
                           bool &gesperrt, qint64 &personennummer);
    // The person number of the person key's first row; -1 when there is none or on error.
    qint64 GetPersnr(const QString &empfPersnr);
    // Sets the manual addresses and the blocked flag of every address row of the person, in one
    // unit of work. Reports nothing: database errors reach the caller.
    void UpdateEmpfaengerEMail(qint64 personennummer, const QString &to, const QString &cc, const QString &bcc, bool gesperrt);

    // Adds the archived rows under `parent`'s child `elementName` that are not stored yet. 1, or -1.
    int XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &elementName, kelmirad::Progress *progress = nullptr);

    // For letter building, inside the unit of work that writes the letters: reads the stored rows
    // of the recipients with these person keys, the mail release list and the blocked persons in
    // a few statements. Until ForgetPreloaded() the lookups of those keys and of the lists answer
    // from memory, and the writes keep it as stored. Throws DatabaseError.
    void Preload(const QStringList &empfPersnrs);
    void ForgetPreloaded();

    // The data-center tree's copy of the recipients; the tree fills it.
    TDBCache &DCEmpfaengerCache() { return *xDCEmpfaengerCache; }

private:
    // Makes the row of the key current: 1 found, 0 not, -1 failed.
    int Find(const QString &empfPersnr, const QString &empfAdressID);
    // Find and read: 1 found, 0 not, -1 failed; from `held` (else the preloaded rows) for the
    // person keys it holds.
    int Lookup(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows *held);
    // Lookup with its failure reported: 1, or -1.
    int Get(const QString &empfPersnr, const QString &empfAdressID, TEmpfaengerFullRec &rec, const StoredRows *held);
    void WriteColumns(const TEmpfaengerFullRec &rec);
    // Reads the current row of the query. 1, or -1 (reported).
    int ReadRow(const kelmirad::RecordSet &query, TEmpfaengerFullRec &rec);
    // After a write of the corrected record: the preloaded row becomes what a read would give.
    void KeepStored(const TEmpfaengerFullRec &corrected);

    struct Preloaded : StoredRows {
        QHash<qint64, IEmpfaengerDefaultDataPtr> releases;
        QHash<qint64, TSperrAktion> blocked;
    };

    TDataModuleDaten &xData;
    std::unique_ptr<TDBCache> xDCEmpfaengerCache;
    std::optional<Preloaded> xPreloaded;
};

// Created at start-up once the main database is open.
extern TclsEmpfaenger *cEmpfaenger;
