/*
 * Exports runs as an XML file, an info text file and a folder of copied files, deletes them from
 * the database, and reads such an archive back. SendToArchiv takes one run at a time through
 * ExportOne, whose steps stop at the first result other than 1. GetFromArchiv lists the archives,
 * lets the dialog choose one and hands it to ImportOne. The steps pass their work on through
 * members: the XML tree with its nodes, the info fields and the list of copied files. DoExportPre
 * or DoImportPre therefore has to run before the steps that use the tree.
 */
#include "clsArchiv.h"

#include "ArchiveContents.h"
#include "Clock.h"
#include "DatabaseError.h"
#include "FolderFiles.h"
#include "IniFile.h"
#include "Identity.h"
#include "Interaction.h"
#include "clsAktionLog.h"
#include "clsDokument.h"
#include "clsEmpfaenger.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsKunde.h"
#include "dtaDaten.h"
#include "tools.h"
#include "uJobBoundary.h"
#include "uVersion.h"
#include "UtilityErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <sstream>

using kelmirad::DatabaseError;
using kelmirad::interaction;
using kelmirad::RecordSet;

TclsArchiv *cArchiv = nullptr;

namespace {

// The dispatch rows of a run travel without their row number: the importing database draws its own.
const QString AktionBeraterColumns = QStringLiteral(
    "Aktionsnummer, Beraternummer, DatumLetzteEMail, DatumMitarbeiterlisteVersand, DatumDokumenteVersand, "
    "AnzahlUnterlagen, BeraterlisteGedruckt");

QString fiveDigits(int number)
{
    // Pads with zeros and never cuts: 42 becomes "00042", 123456 stays "123456". Folder and file
    // names are built from it, and the archive list sorts by it as text.
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

int elementChildren(pugi::xml_node node)
{
    // Counts elements only, because pugixml also keeps text and other nodes as children. A null
    // node has no children and gives 0, so a missing section counts like an empty one.
    int count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        count += child.type() == pugi::node_element ? 1 : 0;
    return count;
}

int countOf(kelmirad::Database &db, const QString &sql, const QVariantList &parameters)
{
    // Without a result row the answer is -1, which no count taken from a file can equal, so
    // VerifyXml then reports a difference.
    QSqlQuery query = db.exec(sql, parameters);
    return query.next() ? query.value(0).toInt() : -1;
}

kelmirad::Database &database()
{
    // Uses the connection of cAktion, so the statements here run in the same transaction as the
    // ones cAktion makes. cAktion must exist before this is called.
    return cAktion->Query().database();
}

// A folder name of the Windows program ("\" between folders) as this system writes it.
QString withSlashes(QString path)
{
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

int TclsArchiv::Fail(int number, const QString &text)
{
    // The text is stored before the report, because a report can raise and the import's closing
    // message still needs it.
    m_lastError = text;
    return ReportFatal(Unit, number, text);
}

QString TclsArchiv::ArchivRoot()
{
    const QString folder = SBIni ? SBIni->xBaseSettings.xFolderArchiv->ReadAlpha().trimmed() : QString();
    return folder.isEmpty() ? QString() : ClipBS(withSlashes(folder)) + QStringLiteral("/Archivierte Aktionen");
}

int TclsArchiv::CreateAktionArchivInfo(int run, TAktionArchivInfo &info, const QDate &date)
{
    // The date leads the folder name: run 42 of 5 March 2024 goes to "2024-03-05_00042".
    return CreateAktionArchivInfo(run, date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + fiveDigits(run), info);
}

int TclsArchiv::CreateAktionArchivInfo(int run, const QString &folderName, TAktionArchivInfo &info)
{
    const QString root = ArchivRoot();
    // An empty root has to stop here, otherwise the folder would be created directly under "/".
    if (root.isEmpty())
        return Fail(103, QStringLiteral("Der Ordner für archivierte Dokumente ist nicht eingestellt."));
    const QString folder = root + QLatin1Char('/') + folderName;
    info.AktionArchivFolder = folder;
    // GetArchivierteAktionen finds an archive by its "*.xml" file and derives the other names from
    // it, for example "00042.xml" and "00042 Info.txt". A change to a name here has to be made
    // there too.
    info.AktionXmlFilename = folder + QLatin1Char('/') + fiveDigits(run) + QStringLiteral(".xml");
    info.AktionInfoFilename = folder + QLatin1Char('/') + fiveDigits(run) + QStringLiteral(" Info.txt");
    info.AktionFilesFolder = folder + QStringLiteral("/Aktionsdateien/");
    // Creates the missing parent folders as well, and succeeds when the folder exists already, so
    // a run can be archived again into the same folder. AktionIdent is left untouched.
    if (!QDir().mkpath(info.AktionFilesFolder))
        return Fail(103, QStringLiteral("Archivpfad ist ungültig!\r\nPfad: ") + folder);
    return 1;
}

int TclsArchiv::GetArchivierteAktionen(QList<TAktionArchivInfo> &list)
{
    list.clear();
    const QDir root(ArchivRoot());
    // The empty root is tested on its own because a QDir made from an empty path means the current
    // directory, which exists. No archive folder yet is a normal state: the list is empty and the
    // result is 1.
    if (ArchivRoot().isEmpty() || !root.exists())
        return 1;
    // Looks exactly one level below the root. The folder's own name is not evaluated; whatever
    // "*.xml" file lies in it makes an entry.
    for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir folder(root.filePath(sub));
        for (const QFileInfo &xml : folder.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
            TAktionArchivInfo info;
            info.AktionXmlFilename = xml.absoluteFilePath();
            info.AktionInfoFilename = folder.filePath(xml.completeBaseName() + QStringLiteral(" Info.txt"));
            info.AktionFilesFolder = folder.filePath(QStringLiteral("Aktionsdateien")) + QLatin1Char('/');
            info.AktionArchivFolder = folder.path();
            info.AktionIdent = xml.completeBaseName();
            list << info;
        }
    }
    // Compares text, which matches the numeric order as long as the numbers have the same width:
    // "00120" comes before "00042".
    std::sort(list.begin(), list.end(), [](const TAktionArchivInfo &a, const TAktionArchivInfo &b) { return a.AktionIdent > b.AktionIdent; });
    return 1;
}

int TclsArchiv::GetArchivInfo(const QString &fileName, TArchivInfo &info)
{
    // Clears what the caller passed in, so fields without a line in a short file end up empty.
    info = TArchivInfo();
    // Warnings: one archive without its info file must not keep the others from being listed.
    if (!QFileInfo::exists(fileName)) {
        ReportLine(TSBError::sevWarning, Unit, 112, QStringLiteral("Info-Datei ist nicht vorhanden. Datei: ") + fileName);
        return -1;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportLine(TSBError::sevWarning, Unit, 113, QStringLiteral("Info-Datei konnte nicht gelesen werden. Datei: ") + fileName);
        return -1;
    }
    // Splitting at the line feed and cutting a trailing carriage return accepts both kinds of line
    // ends.
    QStringList lines = kelmirad::IniFile::decode(file.readAll()).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // The position of a line is its only label, so this order must stay the same as the list of
    // lines in DoExportSaveXmlInfo.
    QString *fields[] = {&info.ArchivAm,    &info.ArchivVon,     &info.Aktionsnr,      &info.AktionName, &info.AktionDatum,
                         &info.AktionCnDok, &info.AktionComputer, &info.AktionBenutzer, &info.InfoText};
    // A file with fewer than nine lines fills only the first fields. The line end after the last
    // field yields a tenth, empty line, which is ignored.
    for (int i = 0; i < 9 && i < lines.size(); ++i)
        *fields[i] = lines.at(i);
    return 1;
}

int TclsArchiv::SendToArchiv(QStringList runs)
{
    if (!cAktion)
        return -1;
    TAktionRec last;
    cAktion->Requery();
    // The run with the last number is taken out of the selection, which is a copy, so the caller's
    // list keeps it. The other selected runs are still archived.
    if (cAktion->GetLast(last) == 1) {
        const qsizetype at = runs.indexOf(QString::number(last.aktionsnummer));
        if (at >= 0) {
            interaction().warning(QStringLiteral("Die letzte Aktion kann nicht archiviert werden."));
            runs.removeAt(at);
        }
    }
    // Also reached when the last run was the only one selected; the user then sees the warning and
    // this message.
    if (runs.isEmpty()) {
        interaction().error(QStringLiteral("Es sind keine Aktionen zum Archivieren ausgewählt."));
        return -1;
    }
    const std::unique_ptr<kelmirad::Progress> progress = interaction().startProgress(QStringLiteral("Archiv erstellen"), 0);
    progress->setText(QStringLiteral("Archiv wird erstellt..."));
    for (const QString &text : std::as_const(runs)) {
        const int run = text.trimmed().toInt();
        TAktionRec rec;
        // The run's own date names the folder. A run that can't be read or has no valid date gets
        // today's date instead.
        const QDate date = cAktion->GetAktion(run, rec) == 1 && rec.datum.isValid() ? rec.datum.date()
                                                                                     : kelmirad::programClock().now().date();
        TAktionArchivInfo info;
        if (CreateAktionArchivInfo(run, info, date) != 1)
            return -1;
        // Declining skips only this run, and the loop goes on with the next one.
        if (QFileInfo::exists(info.AktionXmlFilename)
            && !interaction().confirm(QStringLiteral("Die Aktion mit der Nummer ") + QString::number(run)
                                      + QStringLiteral(" existiert im Archiv bereits. \r\nSoll die Aktion überschrieben werden?")))
            continue;
        // The first run that fails ends the whole job with its result; the runs after it are not
        // tried.
        const int result = ExportOne(run, info);
        if (result != 1)
            return result;
    }
    // Done once after the loop rather than after each run.
    progress->setText(QStringLiteral("Datenbank wird komprimiert..."));
    cAktion->ClearAktionen();
    if (DataModuleDaten)
        DataModuleDaten->CompactDatabase();
    return 1;
}

int TclsArchiv::ExportOne(int run, const TAktionArchivInfo &info)
{
    // Set only after the last step. The guard captures it by reference and so sees the final value
    // on a normal return as well as on an exception.
    bool archived = false;
    // Also when a step's report raised: the run stays with its files, and no part of an archive
    // of it is left to be imported a second time.
    const auto discard = qScopeGuard([&] {
        // The tree is released in either case; only the files on disk depend on the outcome.
        m_doc.reset();
        if (!archived)
            DiscardExport(info);
    });
    // The order protects the data: the XML is written and compared while the rows are still there,
    // the files are copied next, and only DoExportPost deletes. Moving the deletion forward would
    // leave VerifyXml nothing to compare with.
    int result = DoExportPre();
    if (result == 1)
        result = DoExportMain(run);
    if (result == 1)
        result = DoExportSaveXmlInfo(run, info);
    if (result == 1)
        result = DoExportFiles(run, info);
    if (result == 1)
        result = DoExportPost(run);
    // A failed deletion counts as not archived too: the run is still in the database, so its
    // archive is discarded.
    archived = result == 1;
    return result;
}

void TclsArchiv::DiscardExport(const TAktionArchivInfo &info)
{
    // The run stays in the database with its files; no archive of it is left to be taken for one.
    try {
        // Removes the copies by the names recorded in m_files, not everything in the folder. A
        // failure is only a warning, so that the rest of the cleanup still runs.
        kelmirad::removeFolderFiles(info.AktionFilesFolder, m_files.names);
    } catch (const kelmirad::FileError &e) {
        ReportLine(TSBError::sevWarning, Unit, 115, QString::fromUtf8(e.what()));
    }
    m_files = TAktionFiles();
    QFile::remove(info.AktionXmlFilename);
    QFile::remove(info.AktionInfoFilename);
    // rmdir removes empty folders only, so the inner folder has to go first, and a folder that
    // holds other files stays.
    QDir().rmdir(info.AktionFilesFolder);
    QDir().rmdir(info.AktionArchivFolder);
}

int TclsArchiv::DoExportPre()
{
    // Clears what the previous run left in the members; otherwise its nodes, file names or info
    // fields would end up in this archive.
    m_doc.reset();
    m_files = TAktionFiles();
    xArchivInfo = TArchivInfo();
    if (!QDir().mkpath(ArchivRoot()))
        return Fail(104, QStringLiteral("Archivpfad ist ungültig!\r\nPfad: ") + ArchivRoot());
    m_root = m_doc.append_child("RootNode");
    if (!m_root)
        return Fail(104, QString());
    pugi::xml_node basic = m_root.append_child("BasicInfos");
    if (!basic)
        return Fail(105, QString());
    const QString today = kelmirad::programClock().now().toString(QStringLiteral("dd.MM.yyyy"));
    const QString user = kelmirad::identity().userName();
    const QString customer = SBIni ? SBIni->xBaseSettings.xSpkName->ReadAlpha() : QString();
    const std::pair<const char *, QString> attributes[] = {
        {"Version", GetVersionString()},
        {"Author", user},
        {"Domain", kelmirad::identity().domainName()},
        {"Computer", kelmirad::identity().computerName()},
        {"Customer", customer},
        {"Date", today},
        {TclsEntity::XMLEscapedOnceMark, QStringLiteral("1")},
    };
    // pugixml copies the value, so the temporary UTF-8 buffer may end with the statement.
    for (const auto &[name, value] : attributes)
        basic.append_attribute(name).set_value(value.toUtf8().constData());
    // Only the date and user are filled here. DoExportMain hands the structure on to
    // cAktion->XMLExport, and DoExportSaveXmlInfo writes it out.
    xArchivInfo.ArchivAm = today;
    xArchivInfo.ArchivVon = user;
    // The settings are a required part: DoImportPre refuses an archive that has no "Settings"
    // node.
    if (!SBIni || SBIni->XMLExportAll(m_doc, m_root, QStringLiteral("Settings")) != 1)
        return Fail(106, QString());
    m_settings = m_root.child("Settings");
    m_data = m_root.append_child("Data");
    if (!m_data)
        return Fail(107, QString());
    return 1;
}

int TclsArchiv::ExportRows(pugi::xml_node parent, const QString &name, const QString &select, const QStringList &order,
                           const QVariantList &parameters)
{
    // The name serves both as the label of the record set and as the name of the XML section. The
    // order list must not be empty, since its first column is also given to TclsEntity.
    RecordSet query(database(), name);
    query.setCommandText(select + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")), parameters);
    query.open();
    TclsEntity rows(query, select, order.first(), name);
    return rows.XMLExportAll(m_doc, parent, name);
}

int TclsArchiv::DoExportMain(int run)
{
    struct Step {
        int number;
        std::function<int()> write;
    };
    // Each step carries the error number it is reported with. The order here is also the order of
    // the sections below "Data".
    const Step steps[] = {
        {601, [&] { return cAktion->XMLExport(run, m_doc, m_data, QStringLiteral("Aktion"), xArchivInfo); }},
        {602, [&] { return cAktionLog ? cAktionLog->XMLExport(run, m_doc, m_data, QStringLiteral("AktionLog")) : -1; }},
        {603, [&] {
             // Recipients, and the customers in the next step, are exported as whole tables
             // without a filter on the run. VerifyXml therefore doesn't count these two sections.
             return ExportRows(m_data, QStringLiteral("Empfaenger"), QStringLiteral("SELECT * FROM Empfaenger"),
                               {QStringLiteral("EmpfPersnr"), QStringLiteral("EmpfAdressID")}, {});
         }},
        {604, [&] { return ExportRows(m_data, QStringLiteral("Kunde"), QStringLiteral("SELECT * FROM Kunde"), {QStringLiteral("KundePersnr")}, {}); }},
        {605, [&] { return cDokument ? cDokument->XMLExport(run, m_doc, QStringLiteral("Dokument"), m_data) : -1; }},
        {606, [&] {
             return ExportRows(m_data, QStringLiteral("AktionBerater"),
                               QStringLiteral("SELECT ") + AktionBeraterColumns + QStringLiteral(" FROM AktionBerater WHERE Aktionsnummer = ?"),
                               {QStringLiteral("Beraternummer")}, {run});
         }},
    };
    // Both a result other than 1 and an exception become a failure with the step's number, so the
    // log tells which section broke.
    for (const Step &step : steps) {
        try {
            if (step.write() != 1)
                return Fail(step.number, QStringLiteral("Aktion ") + QString::number(run));
        } catch (const DatabaseError &e) {
            return Fail(step.number, e.message());
        } catch (const std::exception &e) {
            return Fail(step.number, QString::fromUtf8(e.what()));
        }
    }
    return 1;
}

int TclsArchiv::DoExportSaveXmlInfo(int run, const TAktionArchivInfo &info)
{
    std::ostringstream stream;
    // pugixml's own declaration is switched off because the next line puts one with the encoding
    // in front; otherwise the file would have two.
    m_doc.save(stream, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    QByteArray text = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + QByteArray::fromStdString(stream.str());
    if (text.isEmpty()) {
        interaction().error(QStringLiteral("XML konnte nicht in den Ausgabestring konvertiert werden!"));
        return -1;
    }
    // The file is opened without text mode, so the line ends are converted here, before the size
    // is used to check the write.
    text.replace("\n", "\r\n");
    const QString folder = QFileInfo(info.AktionXmlFilename).absolutePath();
    if (!QDir(folder).exists()) {
        m_lastError = QStringLiteral("Archivpfad ist ungültig!\r\nPfad: ") + folder;
        interaction().error(m_lastError);
        return -1;
    }
    // Written under a temporary name; the final name stands only for a whole file.
    QSaveFile xml(info.AktionXmlFilename);
    if (!xml.open(QIODevice::WriteOnly) || xml.write(text) != text.size() || !xml.commit())
        return Fail(110, QStringLiteral("XML-Datei konnte nicht gespeichert werden. \r\nDatei: ") + info.AktionXmlFilename
                             + QStringLiteral("\r\nOriginal-Meldung: ") + xml.errorString());
    // Frees the tree before VerifyXml loads the file into a second one, so that a large run isn't
    // held in memory twice.
    m_doc.reset();
    QString difference;
    // Must happen before DoExportPost, while the run's rows can still be counted.
    if (!VerifyXml(run, info.AktionXmlFilename, difference))
        return Fail(114, QStringLiteral("Die Archivdatei stimmt nicht mit der Datenbank überein: ") + difference);
    // One field per line, in the order in which GetArchivInfo assigns them.
    const QStringList lines = {xArchivInfo.ArchivAm,   xArchivInfo.ArchivVon,   xArchivInfo.Aktionsnr,
                               xArchivInfo.AktionName, xArchivInfo.AktionDatum, xArchivInfo.AktionCnDok,
                               xArchivInfo.AktionComputer, xArchivInfo.AktionBenutzer, xArchivInfo.InfoText};
    const QByteArray infoText = (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    QSaveFile infoFile(info.AktionInfoFilename);
    if (!infoFile.open(QIODevice::WriteOnly) || infoFile.write(infoText) != infoText.size() || !infoFile.commit())
        return Fail(111, QStringLiteral("Info-Datei konnte nicht gespeichert werden."));
    return 1;
}

bool TclsArchiv::VerifyXml(int run, const QString &fileName, QString &difference)
{
    pugi::xml_document doc;
    // Reads the file from disk rather than the tree in memory, so a damaged or incomplete file is
    // noticed too.
    const pugi::xml_parse_result parsed = doc.load_file(QFile::encodeName(fileName).constData());
    if (!parsed) {
        difference = QString::fromUtf8(parsed.description());
        return false;
    }
    const pugi::xml_node data = doc.child("RootNode").child("Data");
    int customers = 0;
    int papers = 0;
    // Customers and their papers are nested below the letters, so they are added up over all
    // letters. Three letters with two customers each have to match 6 rows in DokumentKunde.
    for (pugi::xml_node letter = data.child("Dokument").first_child(); letter; letter = letter.next_sibling())
        for (pugi::xml_node customer = letter.child("DokKunde").first_child(); customer; customer = customer.next_sibling()) {
            ++customers;
            papers += elementChildren(customer.child("DokKundeUnterlage"));
        }
    // Customers and papers are selected through their letter number. The placeholder inside this
    // text takes the run number, so each of the statements below has exactly one parameter.
    const QString letters = QStringLiteral("(SELECT DokumentID FROM Dokument WHERE Aktionsnummer = ?)");
    const struct {
        const char *what;
        int inFile;
        QString sql;
    } counts[] = {
        {"Aktion", elementChildren(data) > 0 && data.child("Aktion") ? 1 : 0, QStringLiteral("SELECT COUNT(*) FROM Aktion WHERE Aktionsnummer = ?")},
        {"AktionLog", elementChildren(data.child("AktionLog")), QStringLiteral("SELECT COUNT(*) FROM AktionLog WHERE Aktionsnummer = ?")},
        {"Dokument", elementChildren(data.child("Dokument")), QStringLiteral("SELECT COUNT(*) FROM Dokument WHERE Aktionsnummer = ?")},
        {"DokumentKunde", customers, QStringLiteral("SELECT COUNT(*) FROM DokumentKunde WHERE DokumentID IN ") + letters},
        {"DokumentKundeUnterlagen", papers, QStringLiteral("SELECT COUNT(*) FROM DokumentKundeUnterlagen WHERE DokumentID IN ") + letters},
        {"AktionBerater", elementChildren(data.child("AktionBerater")), QStringLiteral("SELECT COUNT(*) FROM AktionBerater WHERE Aktionsnummer = ?")},
    };
    // Compares the number of rows, not their contents, and stops at the first difference, which
    // goes into the message with both numbers.
    for (const auto &count : counts) {
        const int stored = countOf(database(), count.sql, {run});
        if (stored != count.inFile) {
            difference = QStringLiteral("%1: %2 in der Datei, %3 in der Datenbank").arg(QLatin1String(count.what)).arg(count.inFile).arg(stored);
            return false;
        }
    }
    return true;
}

int TclsArchiv::DoExportFiles(int run, const TAktionArchivInfo &info)
{
    try {
        // m_files receives the names of the copied files; DiscardExport and DoExportPost rely on
        // it to know what they may remove.
        cAktion->ExportAktionFiles(run, info.AktionFilesFolder, m_files);
    } catch (const kelmirad::FileError &e) {
        return Fail(0, QString::fromUtf8(e.what()));
    }
    return 1;
}

int TclsArchiv::DoExportPost(int run)
{
    // On failure nothing has been removed yet, neither rows nor original files, and ExportOne then
    // discards the archive.
    if (cAktion->DeleteAktion(run) != 1)
        return Fail(112, QStringLiteral("Archiv ist gespeichert aber Aktion konnte nicht gelöscht werden."));
    // The run's files go only now that the database has let go of the run.
    try {
        // From here on the archive is the only complete copy. A file that can't be removed is
        // therefore only a warning; a failure result would make ExportOne discard the archive.
        kelmirad::removeFolderFiles(m_files.runFolder, m_files.names);
        if (!m_files.runFolder.isEmpty())
            QDir().rmdir(m_files.runFolder);
    } catch (const kelmirad::FileError &e) {
        ReportLine(TSBError::sevWarning, Unit, 115, QString::fromUtf8(e.what()));
    }
    m_files = TAktionFiles();
    return 1;
}

int TclsArchiv::DoImportPre(bool freeDocument, const TAktionArchivInfo &info)
{
    m_doc.reset();
    const pugi::xml_parse_result parsed = m_doc.load_file(QFile::encodeName(info.AktionXmlFilename).constData());
    if (!parsed)
        return Fail(101, QStringLiteral("Fehler beim Einlesen des Archivs. Msg: ") + QString::fromUtf8(parsed.description()));
    // Takes the top element whatever its name is; what counts is that "Settings" and "Data" are
    // below it.
    m_root = m_doc.document_element();
    m_settings = m_root.child("Settings");
    m_data = m_root.child("Data");
    if (!m_root || !m_settings || !m_data)
        return Fail(102, QStringLiteral("Archiv inhaltlich nicht vollständig."));
    if (freeDocument)
        m_doc.reset();
    return 1;
}

int TclsArchiv::GetFromArchiv(IArchivImportDialog &dialog)
{
    QList<TAktionArchivInfo> archived;
    GetArchivierteAktionen(archived);
    QList<TArchivListItem> items;
    for (const TAktionArchivInfo &files : std::as_const(archived)) {
        TArchivListItem item;
        item.files = files;
        // An archive whose info file is missing or unreadable is not offered; GetArchivInfo named it.
        if (GetArchivInfo(files.AktionInfoFilename, item.info) != 1)
            continue;
        item.text = item.info.InfoText.isEmpty() ? files.AktionIdent : files.AktionIdent + QStringLiteral(" (") + item.info.InfoText + QLatin1Char(')');
        items << item;
    }
    // The index refers to the offered items, not to the archives found, because unreadable ones
    // were skipped. With three archives and the second skipped, index 1 is the third.
    const int chosen = dialog.Execute(items);
    // An index outside the list is treated like a cancel.
    if (chosen < 0 || chosen >= items.size())
        return 0;
    const std::unique_ptr<kelmirad::Progress> progress = interaction().startProgress(QStringLiteral("Archiv importieren"), 0);
    progress->setText(QStringLiteral("Archiv wird importiert..."));
    // ImportOne fills in a general message only where this text is empty, so one left over from an
    // earlier call would hide the real cause.
    m_lastError.clear();
    const int result = ImportOne(items.at(chosen).files, *progress);
    // Released only after ImportOne, whose sections read from nodes of this tree.
    m_doc.reset();
    if (result != 1) {
        interaction().error(QStringLiteral("Fehler beim Importieren der Aktion.\r\nOriginal Fehlermeldung: ") + m_lastError);
        return -1;
    }
    return 1;
}

QString TclsArchiv::TakenLetterNumber()
{
    QVariantList numbers;
    for (pugi::xml_node letter = m_data.child("Dokument").first_child(); letter; letter = letter.next_sibling())
        if (letter.type() == pugi::node_element)
            numbers << QString::fromUtf8(letter.attribute("DokumentID").value()).trimmed().toInt();
    // Asked in sets: a run may hold thousands of letters.
    constexpr qsizetype Batch = 500;
    // 1200 letters are asked for in sets of 500, 500 and 200. Without letters the loop doesn't run
    // and no number counts as taken.
    for (qsizetype from = 0; from < numbers.size(); from += Batch) {
        const QVariantList batch = numbers.mid(from, Batch);
        QStringList marks;
        // One question mark per number of this set; the last set is usually shorter, so the text
        // is built anew each time.
        marks.fill(QStringLiteral("?"), batch.size());
        QSqlQuery taken = database().exec(
            QStringLiteral("SELECT MIN(DokumentID) FROM Dokument WHERE DokumentID IN (%1)").arg(marks.join(QLatin1Char(','))), batch);
        // MIN returns a row even without a match, then with NULL, so the value has to be tested as
        // well. The number named is the lowest taken one of the first set with a match.
        if (taken.next() && !taken.value(0).isNull())
            return QStringLiteral("Die Briefnummer %1 ist in der Datenbank bereits vergeben.").arg(taken.value(0).toInt());
    }
    return QString();
}

int TclsArchiv::ImportOne(const TAktionArchivInfo &info, kelmirad::Progress &progress)
{
    // Emptied first, because the cleanup after a failure removes the files listed here, and those
    // must not belong to an earlier run.
    m_files = TAktionFiles();
    int result = -1;
    try {
        if (DoImportPre(false, info) != 1)
            throw kelmirad::FileError(m_lastError);
        // Asked before the transaction begins, so a refused archive never touches the database. An
        // empty text means it is accepted.
        m_lastError = kelmirad::archiveImportRefusal(m_doc, m_data, withSlashes(info.AktionFilesFolder));
        if (!m_lastError.isEmpty())
            throw kelmirad::FileError(m_lastError);
        // Lives inside the try block: when a step throws, it is destroyed, and the rows are rolled
        // back, before the handler and the cleanup below run.
        kelmirad::Transaction unit(database());
        // Filled in by the "Aktion" section and needed afterwards for copying the files, so that
        // section has to come first.
        int run = -1;
        const struct {
            const char *what;
            std::function<int()> read;
        } sections[] = {
            {"Aktion", [&] { return cAktion->XMLImport(m_doc, m_data, QStringLiteral("Aktion"), run); }},
            {"Dokumentnummern", [&] {
                 // Checked before the "Dokument" section writes its letters, so a clash gives a
                 // message with the number. An empty text also clears the stored message.
                 m_lastError = TakenLetterNumber();
                 return m_lastError.isEmpty() ? 1 : -1;
             }},
            {"AktionLog", [&] { return cAktionLog ? cAktionLog->XMLImport(m_doc, m_data, QStringLiteral("AktionLog")) : -1; }},
            {"Empfaenger", [&] { return cEmpfaenger ? cEmpfaenger->XMLImport(m_doc, m_data, QStringLiteral("Empfaenger"), &progress) : -1; }},
            {"Kunde", [&] { return cKunde ? cKunde->XMLImport(m_doc, m_data, QStringLiteral("Kunde"), &progress) : -1; }},
            {"Dokument", [&] { return cDokument ? cDokument->XMLImport(m_doc, m_data, QStringLiteral("Dokument"), &progress) : -1; }},
            {"AktionBerater", [&] {
                 // Archives of older versions have no dispatch rows.
                 const pugi::xml_node rows = m_data.child("AktionBerater");
                 if (!rows)
                     return 1;
                 RecordSet query(database(), QStringLiteral("AktionBerater"));
                 // The condition is never true: the query supplies the columns but no rows, as a
                 // target for the rows to be imported.
                 query.setCommandText(QStringLiteral("SELECT ") + AktionBeraterColumns + QStringLiteral(" FROM AktionBerater WHERE 1 = 0"));
                 query.open();
                 TclsEntity entity(query, query.commandText(), QStringLiteral("Aktionsnummer"), QStringLiteral("AktionBerater"));
                 return entity.XMLImportAll(m_doc, rows, mShowError);
             }},
        };
        // Stops at the first section that fails. The general text with the section's name is used
        // only when the section left no message of its own.
        for (const auto &section : sections)
            if (section.read() != 1) {
                if (m_lastError.isEmpty())
                    m_lastError = QStringLiteral("Der Abschnitt %1 konnte nicht eingelesen werden.").arg(QLatin1String(section.what));
                throw kelmirad::FileError(m_lastError);
            }
        // The files are copied before the commit, so a failed copy also undoes the rows. If the
        // commit itself fails, m_files tells the cleanup which copies to remove.
        cAktion->ImportAktionFiles(run, withSlashes(info.AktionFilesFolder), m_files);
        unit.commit();
        result = 1;
    } catch (const std::exception &e) {
        // A step that failed has named its failure; a report raised by an entity import, a file or
        // a database failure names its own. The closing message tells it once.
        if (m_lastError.isEmpty())
            m_lastError = FailureText(e);
    }
    if (result != 1) {
        // Nothing of the run stays: its copies go, its rows were rolled back.
        try {
            kelmirad::removeFolderFiles(m_files.runFolder, m_files.names);
        } catch (const kelmirad::FileError &e) {
            ReportLine(TSBError::sevWarning, Unit, 115, QString::fromUtf8(e.what()));
        }
        m_files = TAktionFiles();
        // Reloads the runs, since cAktion may still hold the state from before the rollback.
        cAktion->Requery();
        return -1;
    }
    m_files = TAktionFiles();
    cAktion->Requery();
    // Only after the commit, because until then the archive is the only lasting copy of the run.
    // If it can't be removed, the import still counts as done and only a warning is written.
    if (!QDir(info.AktionArchivFolder).removeRecursively())
        ReportLine(TSBError::sevWarning, Unit, 116,
                   QStringLiteral("Der Archivordner konnte nicht entfernt werden: ") + info.AktionArchivFolder);
    return 1;
}
