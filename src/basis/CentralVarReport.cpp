// The system report of the information window.
#include "CentralVar.h"

#include "clsIni.h"
#include "dtaDaten.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Writes the heading, one file name per line in name order, and a closing blank line. A folder
// that does not exist gives no names, so the section then looks the same as for an empty one.
void addFiles(QStringList &lines, const QString &heading, const QString &folder)
{
    lines << heading;
    // A folder that is not set is no folder: QDir would list the working folder.
    if (!folder.trimmed().isEmpty())
        lines << QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    lines << QString();
}

} // namespace

void TCentralVar::GetSystem(QStringList &lines, const QString &officeVersion) const
{
    lines.clear();
    TDataModuleDaten *data = DataModuleDaten;

    lines << QStringLiteral("[Datenbank]");
    // Stays empty when no database is open, so the report shows no number instead of a false 0.
    QString documents;
    if (data && data->DatabaseDaten.isOpen()) {
        QSqlQuery count = data->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM Dokument"));
        if (count.next())
            documents = count.value(0).toString();
    }
    lines << QStringLiteral("aktuelle Zahl der Dokumente=") + documents << QString();

    // These lines show the values the program holds in memory at this moment, not what is stored.
    // The entries beginning with "x" come from the run options in myExecute, the others from the
    // variables themselves.
    lines << QStringLiteral("[Registrierung]") << QStringLiteral("ActualPrinter1=") + ActualPrinter1
          << QStringLiteral("ActualPrinter2=") + ActualPrinter2 << QStringLiteral("CheckPrint1=") + flag(CheckPrint1)
          << QStringLiteral("CheckPrint2=") + flag(CheckPrint2) << QStringLiteral("dbtype=") + QString::number(dbtype)
          << QStringLiteral("MDBFile=") + MDBFile << QStringLiteral("MDBHostFile=") + MDBHostFile
          << QStringLiteral("SQLName=") + SQLName
          // The report travels in support mails: no character of the password goes with it.
          << QStringLiteral("SQLPassword=*****") << QStringLiteral("SQLServer=") + SQLServer
          << QStringLiteral("SQLPort=") + QString::number(SQLPort) << QStringLiteral("SQLUsername=") + SQLUser
          << QStringLiteral("TblNameEinzelbrief=") + TableNameEinzel << QStringLiteral("TblNameSammelbrief=") + TableNameSammel
          << QStringLiteral("TblNameBriefUnterlagen=") + TableNameBriefUnterlagen
          << QStringLiteral("xEinzeldruck=") + flag(myExecute.doEinzel) << QStringLiteral("xSammeldruck=") + flag(myExecute.doSammel)
          << QStringLiteral("xCheckPrint1=") + flag(myExecute.doPrint1) << QStringLiteral("xCheckPrint2=") + flag(myExecute.doPrint2)
          << QStringLiteral("xPrintAnhang=") + flag(myExecute.doPrintAnhang)
          << QStringLiteral("xPrintType=") + QString::number(myExecute.typeprint)
          << QStringLiteral("xPrinter1=") + myExecute.printer1 << QStringLiteral("xPrinter2=") + myExecute.printer2 << QString();

    lines << QStringLiteral("[IniWerte]");
    if (SBIni) {
        TIniData row;
        // A result of 1 means that row was filled; any other result ends the loop. Each setting
        // becomes one line of five parts, such as "7;Text;abc;0;1" for key, description, text
        // value, number and flag.
        for (int found = SBIni->GetFirst(row); found == 1; found = SBIni->GetNext(row))
            lines << QStringList{QString::number(row.IniKey), row.Beschreibung, row.WertAlpha, QString::number(row.WertNum),
                                 flag(row.WertBoole)}
                         .join(QLatin1Char(';'));
    }
    lines << QString();

    // The build date is the modification time of the executable file, so it follows the file on
    // disk.
    const QDate built = QFileInfo(QCoreApplication::applicationFilePath()).lastModified().date();
    lines << QStringLiteral("[Versionsstand]") << QStringLiteral("Datenbankversion=") + IniRec.DBVersion
          << QStringLiteral("Programmversion=") + QStringLiteral(KELMIRAD_VERSION)
          << QStringLiteral("BuildDatum=") + QLocale::system().toString(built, QLocale::ShortFormat) << QString();

    lines << QStringLiteral("[Umgebung]") << QStringLiteral("Betriebssystem=") + QSysInfo::prettyProductName();
    // Without a version the line is left out, so that an empty entry is not taken for a version
    // that was read.
    if (!officeVersion.isEmpty())
        lines << QStringLiteral("Office=") + officeVersion;
    lines << QString();

    lines << QStringLiteral("[Benutzervariablen]") << QStringLiteral("Benutzer=") + ActualUser
          << QStringLiteral("Computer=") + ActualComputer << QStringLiteral("Domäne=") + ActualDomain << QString();

    lines << QStringLiteral("[Bisherige Fehler]");
    // The error log is optional for the report: a missing data module is turned into the same
    // exception as a refused query, and the handler puts one line in its place. Lines added before
    // the failure stay, and the file lists below still follow.
    try {
        if (!data)
            throw kelmirad::DatabaseError(QStringLiteral("keine Datenbank"));
        kelmirad::RecordSet &errors = data->QueryLastError;
        errors.setCommandText(QStringLiteral("SELECT * FROM AktionLog WHERE Severity>0 ORDER BY Lnr DESC"));
        errors.open();
        int shown = 0;
        // The query sorts by Lnr downwards, so the newest entries come first. The counter is
        // tested before each row is written: 0 to 99 pass, which limits the section to 100 lines.
        for (bool ok = errors.first(); ok && shown < 100; ok = errors.next(), ++shown)
            lines << QStringList{kelmirad::RecordSet::displayText(errors.value(QStringLiteral("Datum"))),
                                 errors.value(QStringLiteral("Computer")).toString(),
                                 errors.value(QStringLiteral("Benutzer")).toString(),
                                 errors.value(QStringLiteral("Text")).toString()}
                         .join(QLatin1Char(';'));
    } catch (const kelmirad::DatabaseError &) {
        lines << QStringLiteral("weitere Fehler nicht lesbar.");
    }
    lines << QString();

    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderVorlage->ReadAlpha() : QString();
    addFiles(lines, QStringLiteral("[Dateien - Vorlagen}"), folder);
    // An empty template folder is handed on as it is. GetDataPath would turn it into
    // "/Dokumentanhang/", and the report would list a folder at the root of the file system.
    addFiles(lines, QStringLiteral("[Dateien - Vorlagen\\Dokumentanhang}"), folder.isEmpty() ? folder : GetDataPath(mfDokumentanhang));
    addFiles(lines, QStringLiteral("[Dateien - Vorlagen\\Infotext}"), folder.isEmpty() ? folder : GetDataPath(mfInfotext));
    addFiles(lines, QStringLiteral("[Dateien - Vorlagen\\Unterschrift}"), folder.isEmpty() ? folder : GetDataPath(mfUnterschrift));
}
