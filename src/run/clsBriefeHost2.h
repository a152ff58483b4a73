#pragma once

#include "CentralVar.h"
#include "Database.h"
#include "uAddressOptimizeParam.h"
#include "uAddressOptimizer.h"
#include "uHostRowRemoval.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

class TDataModuleHost;

namespace kelmirad {
class Progress;
}

// The kinds of organisational unit a host row names, with the column prefixes "EMPF" (letter's
// adviser), "SB" (letter's clerk), "KD" (customer's adviser) and "KD_SB" (customer's clerk).
enum TOEPlausiMode { mOEEmpf = 0, mOESB = 1, mOEKD = 2, mOEKDSB = 3 };

// What happens to a unit without adviser row: it is reported and counted, or the default unit
// takes its place.
enum TOEMissing { mOEReport = 0, mOERedirect = 1 };

// Whether a table may lack the columns of a unit kind: the letter's own adviser and clerk are
// required, the customer's units may be missing altogether.
enum TOEFieldsMandatory { mOEFieldsMandatory = 0, mOEFieldsOptional = 1 };

// One organisational unit and its adviser number; -1 throughout when there is none.
struct TOERec {
    int gst = -1;
    int sc = -1;
    int bp = -1;
    int beraternr = -1;
};

// Turns the rows of the host letter tables into the letters of a run: a letter per recipient,
// address and template with its recipient, its customers and their required papers. A letter
// with everything added to it while its rows are read is one unit of work: when it fails,
// nothing of it stays. Reports use unit 1.
class TclsBriefeHost2 {
public:
    explicit TclsBriefeHost2(TDataModuleHost &host);
    ~TclsBriefeHost2();
    TclsBriefeHost2(const TclsBriefeHost2 &) = delete;
    TclsBriefeHost2 &operator=(const TclsBriefeHost2 &) = delete;

    // Builds the letters of one host table: the number of letters processed, or -1. Rows that are
    // no letter are named in the run log.
    int GetData(int aktionsnummer, TModeDruck kind);
    // The rows the last GetData read, when it built its letters.
    const QList<THostRowRemoval::Row> &RowsRead() const { return xRowsRead; }
    // One letter from the rows under the cursor: 1, 0 at the end of the rows, -1 on failure.
    int GetBrief(TModeDruck kind);
    // The letter of the current row, new or reused: its number, 0 at the end of the rows, -1 on
    // failure. kundeLnr is the line of the row's customer when the reused letter has it already.
    int GetHeader(TModeDruck kind, bool &typB, int &kundeLnr, QString &mahnstufe);
    // The current and previous unit of the kind from the current row, routed or redirected: 1.
    int GetOEs(TOEPlausiMode kind, TOEMissing mode, int &missing);
    // The unit in the columns prefix + "_GST", "_SC", "_BP"; -1 for each when one is missing.
    int GetOEsHelper(const QString &prefix, int &gst, int &sc, int &bp);
    // Adds the row's customer to the letter with its papers: 1, or -1.
    int GetPos(int dokumentID, bool typB, const QString &mahnstufe);
    // Adds the row's papers to the letter customer: 1, or -1.
    int GetKundeUnterlagen(int dokumentID, int kundeLnr, const QString &mahnstufe);
    // The letter's line of the customer, or -1.
    int CustomerLine(int dokumentID, const QString &kundePersnr);

    // Checks of the host rows before a run (clsBriefeHost2Checks.cpp). Findings are reported with
    // the display flag and counted in xCnError; missing units in the caller's count.
    // 1 when the host rows can be used, else -1.
    int Plausi(int &missing);
    // Required columns of the kind's table: 1, or -1 when the table cannot be read.
    int PlausiFelder(TModeDruck kind);
    // Every value of the kind's rows that letter building would refuse (too long for its column,
    // a missing key, a person number that is none) is reported with table, row and column and
    // counted: 1, or -1 when the rows cannot be read.
    int PlausiZeilen(TModeDruck kind);
    // The same for the values of the paper table that make no paper line: 1, or -1 when the
    // table cannot be read.
    int PlausiZeilenUnterlagen();
    // Rows of letters without any address line give a warning: 1, or -1.
    int PlausiAnschrift(TModeDruck kind);
    // Every template the rows name must exist as a file; a new one is registered and
    // inventoried: 1, or -1.
    int PlausiVorlagen(TModeDruck kind);
    // Registers and inventories the templates that the rows of both tables name and that exist
    // as files, before a run's dialog asks for the dates they use; the checks report the rest.
    // 1, or -1.
    int InventoryTemplates();
    // Every unit of the kind the rows name must be known (report mode) or is redirected: 1, or -1.
    int PlausiBerater(TModeDruck kind, TOEPlausiMode unit, TOEMissing mode, TOEFieldsMandatory fields, int &missing);
    // The collective table carries the customer's adviser: 1, or -1.
    int PlausiBeraterExistKD();
    // Rows without a customer of their own, and rows that are no letter, lose their customer
    // units: 1.
    int CorrectKD();
    // Stores the branches, advisers and (with their setting) clerks delivered with the rows of
    // the kind, all of them or none: 1, or -1.
    int GetBerater(TModeDruck kind);
    // The kind's columns beginning with "GST_", "BER_" and "SB_": 1, or -1.
    int GetExistingFields(TModeDruck kind);
    // Whether the table last opened for a check has the column, without regard to case.
    bool FieldExists(const QString &name);
    // The rows of both host letter tables; 0 and 0 (reported) when they cannot be counted.
    void GetRecCount(int &einzel, int &sammel);
    // Sets the letter date of every host row, both tables in one unit of work: 1, or -1.
    int SetBriefDatum(const QDate &datum);
    // The message for a template name from the host rows that could lead out of the template
    // folder.
    static QString InvalidTemplateNameText(const QString &name);

    // The timers of the stages around the building itself (reading a table, storing a batch);
    // the building of each table is timed as "DatentransferEinzel" and "DatentransferSammel".
    static const QString TimerRows;
    static const QString TimerCommits;

    int xAktionsnummer = 0;
    kelmirad::Progress *xProgressBar = nullptr;
    // The unit as the host gave it, kept only when routing or redirection replaced it.
    std::array<TOERec, 4> xOEAlt;
    // The unit used for the letter.
    std::array<TOERec, 4> xOE;
    QString xLastEmpfAdressID;
    // Errors found by the last check.
    int xCnError = 0;
    QStringList xFieldsGST;
    QStringList xFieldsBerater;
    QStringList xFieldsSB;

private:
    struct Columns;
    class LetterUnit;

    bool ResolveColumns(TModeDruck kind);
    // The checked name of the kind's table; throws DatabaseError.
    QString HostTable(TModeDruck kind);
    // The template names of the kind's rows as given, one per name in upper case; throws
    // DatabaseError.
    QStringList TemplateNames(TModeDruck kind);
    // The template's file in the template folder; empty when there is none or the name could
    // lead out of the folder.
    static QString TemplateFile(const QString &name);
    // A template used for the first time is registered and inventoried: 1, or -1.
    int RegisterTemplate(const QString &name, const QString &file);
    // Counts a finding of the checks as an error.
    void CheckError(int number, const QString &text);
    // Opens the scratch query on the columns of the kind's table (none of its rows) for
    // FieldExists: 1, or -1 after the internal error with the number.
    int OpenColumns(TModeDruck kind, int number);
    // Stores the units of the current row of the scratch query: 1, or -1 (reported).
    int StoreHostUnits();
    QVariant Value(int column) const;
    QString Text(int column) const;
    QString Trimmed(int column) const { return Text(column).trimmed(); }
    int Fail(int number, const QString &text, int severity = 90) const;
    // Reports a value of the current row that no letter can be built from, naming the host
    // table, the row, the column and the value: -1.
    int BadValue(int number, int column, const QString &problem) const;
    // Whether the current row can be part of a letter; every value that keeps it out is reported.
    bool CheckRow() const;
    // The first column of the unit with the prefix that holds no number.
    int UnitColumn(const QString &prefix);
    void LogLine(int severity, const QString &text) const;
    void ShowProgress() const;
    int RowNumber() const;
    // Whether the current row is more of the letter begun by the last header.
    bool ContinuesLetter() const;
    int BuildBrief(TModeDruck kind);
    // Keeps every row the table gave as read and names in the run log the rows that are no letter.
    void NoteRowsRead();
    int Template(bool &typB, QString &mahnstufe, bool &grouped);
    int Recipient();
    QDateTime LetterDate(bool logReplacement) const;
    // After a failed letter: the rows the letter classes hold in memory that the database no
    // longer has.
    void ForgetUnsavedRows();
    // The unit of work that the letters' own units are part of; begun with the first letter.
    void BeginBatch(kelmirad::Database &db);
    // Stores the letters built since the last commit: 1, or -1 (reported) when the database
    // refuses them.
    int CommitBatch();
    // Whether the database refused a row that the open batch held back for sending together.
    bool HeldRowsRefused() const;
    // Takes the batch back and builds its first letters again, each in a unit that sends its rows
    // at once, and stores them: 1, or -1 when one of them fails (reported, the letters before it
    // stored).
    int ReplayBatch(int letters);
    // In the open batch: the stored recipients and customers of the rows up to the batch's last
    // letter, the release list and the blocked persons are read in sets, not row by row. Reads
    // nothing when they are read already; when reading fails, the rows are looked up one by one.
    void PreloadPersons();
    // What the batch has read and kept (persons, templates) is read again: after a letter was
    // taken back, or once the batch's lock is given up.
    void ForgetBatchReads();

    TDataModuleHost &xHost;
    std::unique_ptr<Columns> xColumns;
    LetterUnit *xLetterUnit = nullptr;
    std::optional<kelmirad::Transaction> xBatch;
    int xLettersInBatch = 0;
    int xNewLettersInBatch = 0;
    // The host row the open batch began with, to build its letters again.
    int xBatchFirstRow = 0;
    // While the letters of a refused batch are built again.
    bool xReplaying = false;
    TModeDruck xKind = mEinzeldruck;
    // The letters the current GetData has processed.
    int xLettersBuilt = 0;
    QList<THostRowRemoval::Row> xRowsRead;
    kelmirad::IAddressOptimizerPtr xOptimizer;
    kelmirad::IAddressOptimizeParamPtr xOptimizeParam;
    // The letter begun by the last header.
    QString xLastBriefName;
    QString xLastEmpfPersNr;
    int xBeraternr = -1;
    int xSachbearbeiternr = -1;
    // The host table being read.
    QString xTable;
    // The papers added to the customers of the letter being built, by customer line and the
    // key they were looked up with: a customer in two rows of one letter gets them once.
    QSet<QString> xPapersTaken;
    // Whether the letter begun by the last header was added by this batch: then its customer
    // lines (by folded key) and each line's highest paper number are known here, not asked of
    // the database.
    bool xLetterIsNew = false;
    QHash<QString, int> xNewLetterLines;
    QHash<int, int> xNewLetterPapers;
    // The number of the batch's next letter, drawn once the batch holds the numbering lock.
    std::optional<int> xNextDokumentID;
    bool xPersonsPreloaded = false;
    // What the batch learnt of the templates by the names in the rows.
    struct TemplateFacts {
        int vorlagenr = -1;
        bool typB = false;
        QString mahnstufe;
        bool grouped = false;
    };
    QHash<QString, TemplateFacts> xTemplates;
};

// Created at start-up once the host module and the letter classes exist.
extern TclsBriefeHost2 *cBriefeHost2;
