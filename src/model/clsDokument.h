#pragma once

#include "clsEntity.h"
#include "uWGList.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kelmirad {
class Progress;
}

// One time stamp of a letter: done, when, by which user on which computer.
struct TZeitStempel {
    bool Done = false;
    QDateTime Am;
    QString Benutzer;
    QString Computer;
};

// One row of table Dokument.
struct TDokumentrec {
    int dokumentID = 0;
    int aktionsnummer = 0;
    int vorlagenr = 0;
    int sachbearbeiternr = 0;
    int beraternr = 0;
    // Negative while the letter was never moved to another clerk or adviser.
    int sachbearbeiternralt = -1;
    int beraternralt = -1;
    QString einzelsammel;
    QString dokumentpfad;
    QString dokumentname;
    QString DokumentNamePDF;
    QString zusatzinfo;
    QString zusatzwert;
    QString empf_adressid;
    QString empf_persnr;
    bool printed = false;
    bool nichtdruckbar = false;
    bool gesendet = false;
    QDateTime gesendetam;
    bool HasChanged = false;
    QDateTime briefdatum;
    // 0 creation of the row, 1 production of the file, 2 printing.
    std::array<TZeitStempel, 3> stempel;
    int AnzahlSeiten = 0;
    int Papierkategorie = 0;
    QString DokMemo;
    QDateTime DatumLetzteEMail;
};

// What a letter's layout gave: its sheets and paper category.
struct TDokumentCreation {
    int dokumentID = 0;
    int anzahlSeiten = 0;
    int papierkategorie = 0;
};

// The letters: table Dokument, one row per letter of a run with its recipient, template, adviser
// and clerk and the files the letter engine produces for it. Operations that take a letter number
// find the letter by its key, whatever the query holds. Failures are reported with severity 90
// and unit 14.
class TclsDokument : public TclsEntity {
public:
    TclsDokument(kelmirad::RecordSet &query);

    // The file names of a letter: its number with eight digits followed by the Word extension
    // setting, and the same digits followed by ".pdf".
    static QString DokumentFileName(int dokumentID);
    static QString DokumentFileNamePDF(int dokumentID);

    // Appends a letter under the next free number; the number, or -1.
    int AddDokument(const TDokumentrec &rec);
    // Appends a letter under a number the caller drew (GetNextDokId) in the unit of work that
    // still holds the table's numbering lock, as a batch of letters does: the number, or -1.
    int AddDokument(const TDokumentrec &rec, int dokumentID);
    int GetNextDokId();
    // Narrows the selection by every argument of 0 or more (texts when not blank) and reads the
    // first row. Filters already set stay set.
    int SetFilter(int aktionsnummer, int vorlagenr, int beraternr, int sachbearbeiternr, int papierkategorie,
                  const QString &empfPersnr, const QString &empfAdressID, TDokumentrec &rec);
    int GetData(TDokumentrec &rec);
    int GetNext(TDokumentrec &rec);
    int GetDokument(int dokumentID, TDokumentrec &rec);
    // The rows of these letters, read in sets: a print job reads its letters ahead instead of one
    // by one. Letters not found are left out. 1, or -1 on a read error (reported, code 125). The
    // selection becomes the last set read.
    int GetDokumente(const QList<int> &dokumentIDs, QHash<int, TDokumentrec> &rows);
    // The letter of a run for this recipient, template and address, or -1.
    int GetDokumentID(int aktionsnummer, const QString &empfPersnr, int vorlagenr, const QString &empfAdressID);
    // The same letter read from the table with the keys as stored, leaving the selection as it is:
    // letter building asks for every letter and must not read the whole table each time. Database
    // errors are raised.
    int FindDokumentID(int aktionsnummer, const QString &empfPersnr, int vorlagenr, const QString &empfAdressID);
    kelmirad::IWGListPtr<int> GetAdressDocuments(int aktionsnummer, const QString &empfPersnr, const QString &empfAdressID);
    int GetVorlagenNummer(int dokumentID);
    QString GetDokumentBezeichnung(int dokumentID) const;
    // The recipient's name; empty when the letter or the recipient is not found.
    QString GetDokumentEmpfBez(int dokumentID);
    // The full path of the letter's Word or PDF file; empty when the letter or the file is missing.
    QString GetDokumentFilename(int dokumentID, bool usePdf, bool fallBackToWord);
    // Rows of the whole table, whatever the selection.
    int GetRecordCount();

    int UpdateCreation(int dokumentID, int anzahlSeiten, int papierkategorie);
    // Marks the letters produced with their sheets and paper category, stamps them and takes back
    // print and mail, one statement per sheets-and-category pair (and 500 letters) inside the
    // caller's unit of work. 1, or -1 reported (107 names a letter that is not there).
    int UpdateCreation(const QList<TDokumentCreation> &letters);
    // The columns UpdateCreation writes: until a letter's layout is back they hold old values.
    static const QStringList &CreationColumns();
    int UpdatePrint(int dokumentID);
    // UpdatePrint for many letters in one unit of work, all with the same stamp; the number of
    // rows changed, or -1 (reported, code 126) when none was changed.
    int UpdatePrint(const QList<int> &dokumentIDs);
    int UpdateBlock(int dokumentID, bool block);
    // Blocks or unblocks the letters of a run, narrowed by every other argument above 0 (or not
    // blank); the number of letters changed, or -1.
    int UpdateBlockExt(int aktionsnummer, int vorlagenr, int beraternr, int sachbearbeiternr, const QString &empfPersnr, bool block);
    int SetHasChanged(int dokumentID, bool changed);
    void SetVersandParameter(int dokumentID, const QDateTime &datum);
    int UpdateBerater(int dokumentID, int beraternr);
    int UpdateSB(int dokumentID, int sachbearbeiternr);
    int UpdateMemo(int dokumentID, const QString &memo);
    int UpdateSent(int dokumentID);
    QString UpdateDokumentNamePdf(int dokumentID);
    // Deletes the Word and PDF files of a run's letters; the rows stay.
    int DeleteDokumente(int aktionsnummer);

    // Checks the signature files of every adviser and clerk of the run's letters: 1 when all are
    // there, else -1; the missing files are reported as warnings by the check.
    int Plausi(int aktionsnummer);
    // Whether the letter may be mailed: its recipient and every unblocked customer need an entry
    // of the mail release list that is not blocked. The protocol names each of them with the
    // verdict. Database errors reach the caller.
    bool ValidateDokumentCanSendEMail(int dokumentID, QString &protocol);

    // The folder of a letter's files: archive folder and the letter's path, with a trailing "/".
    static QString DokumentFolder(const QString &dokumentpfad);

    // Writing (trim false) turns empty texts into one blank; reading (trim true) trims them.
    static void CorrectDokument(TDokumentrec &rec, bool trim);

    // The run's letters with their customers and papers below each, as row elements.
    int XMLExport(int aktionsnummer, pugi::xml_document &doc, const QString &name, pugi::xml_node parent,
                  kelmirad::Progress *progress = nullptr);
    int XMLImport(pugi::xml_document &doc, pugi::xml_node parent, const QString &name, kelmirad::Progress *progress = nullptr);

    // A copy of the last row read.
    TDokumentrec xDokumentrec;

private:
    // Under the number given, or the next free one drawn with the row in a unit of its own.
    int AddRow(const TDokumentrec &rec, std::optional<int> dokumentID);
    // Appends the row of the corrected record under the number; throws DatabaseError.
    void AppendRow(const TDokumentrec &r, int dokumentID);
    bool LocateDokument(int dokumentID);
    // The first of the letters that is not in the table.
    int MissingOf(const QList<int> &dokumentIDs);
    QString Statement(int dokumentID) const;
    int MoveTo(int dokumentID, const QString &column, const QString &columnAlt, int number, int notFound, int failed);
};

extern TclsDokument *cDokument;
