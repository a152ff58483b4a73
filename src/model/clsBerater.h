#pragma once

#include "clsCache.h"
#include "clsEntity.h"

#include <QList>
#include <QString>
#include <memory>

// One row of table Berater.
struct TBeraterRec {
    int beraternummer = 0;
    int gst = 0;
    int sc = 0;
    int bp = 0;
    QString Name;
    QString Vorname;
    QString Titel;
    QString Anrede;
    QString Kopfstelle;
    QString Servicecenter;
    QString Telefon;
    QString Telefax;
    QString EMail;
    QString EMail2;
    QString Online;
    QString Funktion;
    QString Username;
    QString Folder;
    QString Unterschrift1;
    QString Unterschrift2;
    QString UGrafik1;
    QString UGrafik2;
};

// One Berater row with the switches TBeraterRec leaves out: what the organisation window shows
// and stores.
struct TBeraterFullRec {
    TBeraterRec ber;
    bool DoNotRefreshOnImport = false;
    bool SuppressSachbearbeiter = false;
    bool SuppressSachbearbeiterForBerater = false;
};

// Advisers and clerks: one table, each person keyed by branch, service centre and position and
// known by the number computed from them. Advisers met once are kept in a row cache for the
// lifetime of the instance, so a run writes each adviser at most once.
class TBerater : public TclsEntity {
public:
    static constexpr int DefaultGST = 999;
    static constexpr int DefaultBeraterNr = 9999999;
    static constexpr int DefaultSachbearbeiterNr = 9999998;

    // `dcQuery` is the data center's copy of the table.
    TBerater(kelmirad::RecordSet &query, kelmirad::RecordSet &dcQuery);

    // GST * 10000 + SC * 100 + BP; -1 when a part is negative.
    static int CalcBeraterNr(int gst, int sc, int bp);
    static int DeCalcBeraterNr(int number, int &gst, int &sc, int &bp);

    // Stores an adviser; the number is computed into `rec`. Returns the number, or -1 when the
    // adviser is new and updates are not allowed, or on failure. A row marked
    // Ber_DoNotRefreshOnImport stays as it is when the data comes from the host.
    int PutBerater(TBeraterRec &rec, bool updateAllowed, bool &isNew, bool fromHost);
    // A new adviser gets its text key as user name and no signatures. A failing post cancels the
    // new row and throws the DatabaseError on to the caller.
    int AppendBerater(const TBeraterRec &rec);
    // Rewrites the current row; signatures, user name, folder and number stay.
    int UpdateBerater(const TBeraterRec &rec);
    // Fills the row in the making; a column it cannot set cancels the row before the report.
    int WriteBerater(const TBeraterRec &rec, bool update);

    // Positions the adviser cache on the adviser: 1, or -1 when not found.
    int GetBerater(int number);
    // "GGG SS BB Name, Vorname" (key only when asked), or "@FAIL@".
    QString GetBeratername(int number, bool withNumber);
    QString GetBeraterFolder(int number);
    int GetGST(int number);
    // 1, or 0 when the adviser is not found.
    int GetBeraterEMail(int number, QString &address1, QString &address2);
    bool Existberater(int gst, int sc, int bp);
    // 1 with a row, 0 at the end, -1 on failure.
    int GetFirstberater(int &gst, int &sc, int &bp, QString &name, QString &vorname);
    int GetNextberater(int &gst, int &sc, int &bp, QString &name, QString &vorname);

    // Copies an adviser to a new number: 0, or -1 when the old adviser is not found.
    int CopyBerater(int oldNumber, int newNumber);
    // Rewrites every row's number from its three parts.
    int CheckBeraterNr();
    // Warns about signature files that do not exist; a picture found in the signature folder is
    // stored with its full path. 1, or -1 when the adviser is not found or on failure.
    int PlausiUnterschriften(int gst, int sc, int bp);
    int Plausi();
    // The default branch (through cGST), adviser and clerk, where missing; 1, or -1 when one
    // of them could not be stored.
    int CreateDefault();
    int Requery();

    // The whole row of one employee: 1, 0 when there is none, -1 on failure (reported).
    int ReadBeraterRow(int gst, int sc, int bp, TBeraterFullRec &row);
    // Writes every column of the row, the number computed from its parts; a row that does not
    // exist is appended. 1, or -1 (reported) with nothing written.
    int WriteBeraterRow(const TBeraterFullRec &row);
    // Deletes one employee and forgets the cached advisers: 1, 0 when there is none, -1 on
    // failure (reported).
    int DeleteBerater(int gst, int sc, int bp);
    // Every row in key order, read again from the table.
    QList<TBeraterFullRec> AllRows();

    TDBCache &GetBeraterCache() { return *BeraterCache; }
    TDBCache &GetDCBeraterCache() { return *DCBeraterCache; }

private:
    TBeraterFullRec currentRow() const;
    int readCurrent(int &gst, int &sc, int &bp, QString &name, QString &vorname) const;
    void cacheCurrentRow();
    int appendDefault(int sc, int bp, const QString &name);
    void checkSignature(const QString &column, int code, const QString &who);
    void checkSignaturePicture(const QString &column, int code, const QString &who);

    std::unique_ptr<TDBCache> BeraterCache;
    std::unique_ptr<TDBCache> DCBeraterCache;
};

// The advisers, and a second instance for the clerks; created at start-up.
extern TBerater *cBerater;
extern TBerater *Sachbearbeiter;
