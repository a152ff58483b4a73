#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>

// The schema version and patch level read from table Ini.
struct TIniRecord {
    QString DBVersion;
    int DBPatch = 0;
};

// The options of a letter run as the run dialog sets them; the stored ones come from the
// last run.
struct TExecute {
    bool doEinzel = false;
    bool doSammel = false;
    bool doPrintAnhang = false;
    bool doPrintTrenn = true;
    bool doPrintSummenplattAktion = true;
    bool doPrintEinlieferschein = false;
    bool doPrintBriefe = false;
    bool doDBCompress = true;
    bool doPrintBeraterliste = false;
    QDateTime Datum1;
    QDateTime Datum2;
    QDateTime Datum3;
    int typeprint = 0;
    bool doPrint1 = false;
    bool doPrint2 = false;
    QString printer1;
    QString printer2;
    QString Aktionname;
};

// Margins of printed attachments, in points.
struct TAnhangBorder {
    float Top = 28.34f;
    float Bottom = 28.34f;
    float Left = 28.34f;
    float Right = 28.34f;
};

struct TPanicDetectRec {
    bool Enabled = true;
    int History = 20;
    int Good = 30;
    int Warn = 60;
};

// The reserve folders of "Settings.ini".
struct TReserve {
    QString Archiv;
    QString Vorlagen;
    bool IsArchiv = false;
    bool IsVorlagen = false;
};

// The data center's quick filter.
struct TQuickFilter {
    bool Virgin = true;
    bool Printed = false;
    bool Sent = false;
    bool Blocked = false;
    QString LastProfil = QStringLiteral("Standard");
};

// The data center's current filter. "Not set" dates are 30.12.1899.
struct TFilterrecord {
    bool DatumFilter = false;
    QDateTime DatumVon;
    QDateTime DatumBis;
    bool BeraterFilter = false;
    QStringList Berater;      // seven-digit adviser numbers
    bool SBFilter = false;
    QStringList SB;           // seven-digit clerk numbers
    bool VorlageFilter = false;
    QStringList Vorlage;      // template numbers
    bool SimpleFilter = false;
    bool GedruckteAnzeigen = false;
    bool GesendetAnzeigen = false;
    bool UnGedruckteAnzeigen = false;
    bool NichtDruckbareAnzeigen = false;
};

// The data center's sort columns per tree level.
struct TSortRecord {
    QString AktionSort;
    bool AktionSortDesc = false;
    int BeraterSortCn = 0;
    std::array<QString, 3> BeraterSort;
    bool BeraterSortDesc = false;
    int SBSortCn = 0;
    std::array<QString, 3> SBSort;
    bool SBSortDesc = false;
    QString VorlageSort;
    bool VorlageSortDesc = false;
    int EmpfSortCn = 0;
    std::array<QString, 3> EmpfSort;
    bool EmpfSortDesc = false;
};

enum TModeDruck { mEinzeldruck, mSammeldruck };

// The sub-folders of the template folder.
enum TModeFolder { mfInfotext = 0, mfDokumentanhang = 1, mfUnterschrift = 2 };

// The program-wide variables that the settings and the start-up fill and every part reads.
struct TCentralVar {
    // Start-up defaults and the identity; false when something failed.
    bool Init();
    // Path of a template sub-folder, with an optional file name in it.
    QString MyAddPath(TModeFolder kind, const QString &fileName) const;
    // Makes a path inside the sub-folder relative to it: 1, or -1 with the path unchanged.
    int MyRemovePath(TModeFolder kind, QString &path) const;
    // The sub-folder with a trailing "/".
    QString GetDataPath(TModeFolder kind) const;
    // The system report of the information window, with the version of the document session.
    void GetSystem(QStringList &lines, const QString &officeVersion) const;
    void FillSupportAdress(const QString &userName);

    // Identity
    QString ActualUser;
    QString ActualComputer;
    QString ActualDomain;
    QString ActualDate;

    // Database: type 0 is a SQLite file, 1 a PostgreSQL server.
    int dbtype = 0;
    QString SQLFuncDate;
    QString SQLServer;
    int SQLPort = 5432;
    QString SQLName;
    QString SQLUser;
    QString SQLPassword;      // plain in memory only
    QString MDBFile;
    QString MDBHostFile;
    QString TableNameEinzel;
    QString TableNameSammel;
    QString TableNameBriefUnterlagen;
    QString OrderSammel;
    QString KundePrefix;

    // Printing
    QString ActualPrinter1;
    QString ActualPrinter2;
    bool CheckPrint1 = false;
    bool CheckPrint2 = false;
    TAnhangBorder AnhangBorder;
    bool wdPrintBackground = false;
    bool SuppressPrtMessage = false;
    int SlowDownPrinting = 0;

    // Letters
    int CnOpenDoc = 0;
    int CnDocToCreate = 0;
    bool WordVisible = false;
    int WordReboot = 0;
    // LibreOffice processes laying letters out side by side, and the files each lays out before
    // it is restarted to bound its memory; 0 keeps the converter's own default.
    int OfficeProcesses = 0;
    int OfficeFilesPerProcess = 0;
    bool ReformatUnterlage = false;
    QString ReformatTemplate;

    // Tuning and diagnostics
    bool SmartCache = true;
    bool TurboMode = true;
    bool TurboModePossible = true;
    bool PerfMode = true;
    bool DoTimeLog = false;
    bool DebugMode = false;
    bool DebugCreateOnly = false;
    bool DebugDoNotSave = false;
    bool DebugDialog = false;
    bool DoProcessWinMessage = false;
    bool FernwartungOn = false;
    int SlowMotion = 0;
    int NoRecentDocs = 0;
    TPanicDetectRec PanicDetectRec;
    bool DEBUGSuppressLetterGenerate = false;

    // Program state
    bool FirstRun = false;
    bool NoSettings = false;
    bool DemoAvailable = false;
    bool FirstRunDemoSelected = false;
    bool OnlyPrintMode = false;
    bool UpdateEnabled = true;
    bool isCreatingDocs = false;
    bool isAppClosing = false;
    // Which demo tables a test run copies. Both until a test button of the test-data editor
    // picks one, so that its plain OK gives a test run with single and collective letters.
    bool PutEinzelBrief = true;
    bool PutSammelBrief = true;

    // Records
    TExecute myExecute;
    TIniRecord IniRec;
    TReserve MyReserve;
    TQuickFilter QuickFilter;
    TFilterrecord FilterRec;
    TSortRecord SortRec;
    QString SystemPassword;
    QString SupportMail;
    QString SupportDomain;
};

TCentralVar &CentralVar();
