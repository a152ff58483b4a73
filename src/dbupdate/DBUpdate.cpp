/*
 * Reads a script divided by lines such as "[130620]" and runs the sections that are newer than the
 * database. The constructor loads and splits the text, UpgradeDB compares versions and collects
 * the lines of each section, and RunScript wraps one section in a Savepoint. Inside it,
 * runStatements cuts the text into statements and sends each to the database or to a named
 * procedure. The version is written last in the same unit, so statements and version stand or fall
 * together. The first failing section ends the update.
 */
#include "DBUpdate.h"

#include "CentralVar.h"
#include "Database.h"
#include "DBUpdateScripts.h"
#include "dtaDaten.h"
#include "Interaction.h"
#include "SchemaSource.h"
#include "uUtiString.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

using namespace kelmirad;

namespace {

// Both markers are compared with upper-cased text, so they must stay in capitals here; the script
// may write them in any case.
const QString ProcedureCall = QStringLiteral("::UPDATE_PROCEDURE_CALL");
const QString SetTerm = QStringLiteral("SET TERM ");

bool isHeader(const QString &line)
{
    // The bracket must be the very first character; an indented one belongs to the section's text.
    return line.startsWith(QLatin1Char('['));
}

bool isComment(const QString &line)
{
    // Only whole lines count, indented or not. A "//" behind a statement stays in the text.
    return line.trimmed().startsWith(QLatin1String("//"));
}

// The bytes 0x80 to 0x9F of Windows-1252; the others are those of Latin-1. Unused bytes stay as
// their control characters.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Plain char may be signed; without the cast 0xE4 would be negative and miss both
        // branches' ranges. As it is, 0x80 takes the first table entry and 0xE4 passes through as
        // U+00E4.
        const auto byte = static_cast<unsigned char>(c);
        text += (byte >= 0x80 && byte < 0xA0) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

const QString TDBUpdate::ScriptName = QStringLiteral("DBUpdateScript.sql");

QString TDBUpdate::defaultScriptFile()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + ScriptName;
}

TDBUpdate::TDBUpdate(Database &db, const QString &scriptFile)
    : m_db(db)
    , m_dbVersion(CentralVar().IniRec.DBVersion)
    , m_progVersion(TDataModuleDaten::SchemaVersion)
{
    QFile file(scriptFile);
    // A missing script is no error yet: UpgradeDB reports it only when the versions differ and the
    // script is really needed.
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_scriptFound = true;
    QString text = decodeScript(file.readAll());
    // Both kinds of line end are accepted. RunScript joins the lines with CR LF again.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_dbScript = text.split(QLatin1Char('\n'));
}

QString TDBUpdate::decodeScript(const QByteArray &bytes)
{
    // The mark must be looked for first, because UTF-16 text would otherwise be read as single
    // bytes.
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    // Storing the result in a QString makes the decoding happen here; hasError below would
    // otherwise be asked too early. A lone 0xFC, for instance, is not valid UTF-8 and leads to
    // Windows-1252.
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

int TDBUpdate::UpgradeDB()
{
    bool dbNumeric = false;
    bool progNumeric = false;
    const int db = m_dbVersion.trimmed().toInt(&dbNumeric);
    const int prog = m_progVersion.trimmed().toInt(&progNumeric);
    // Compared as numbers, and only if both are numeric: database 140101 with program 130620 stops
    // here, before anything is changed.
    if (dbNumeric && progNumeric && prog < db) {
        interaction().warning(QStringLiteral("Die Programmversion passt nicht zur Datenbankversion. \r\n"
                                             "Bitte installieren Sie die aktuelle Programmversion."));
        return -1;
    }
    if (m_dbVersion.compare(m_progVersion, Qt::CaseInsensitive) == 0)
        return 1;
    // Without the script the database would stay old and every start would offer the update again.
    if (!m_scriptFound) {
        interaction().error(QStringLiteral("Update-Script ") + ScriptName + QStringLiteral(" wurde nicht gefunden."));
        return -1;
    }
    QString version;
    QStringList section;
    for (const QString &line : m_dbScript) {
        if (isHeader(line)) {
            // A header closes the section before it. Text ahead of the first header has an empty
            // version, which RunScript passes over.
            if (RunScript(section, version) != 1)
                return -1;
            // Takes the six characters behind the bracket: "[130620]" gives "130620".
            version = line.mid(1, 6);
            section.clear();
        } else if (!isComment(line)) {
            section << line;
        }
    }
    // No header follows the last section, so it has to be run here.
    return RunScript(section, version);
}

int TDBUpdate::RunScript(const QStringList &lines, const QString &version)
{
    if (version.trimmed().isEmpty())
        return 1;
    // A text comparison, which matches the numeric order because the versions have equal length:
    // "130620" is not above "130701" and is skipped. m_dbVersion keeps the value from the
    // constructor, so each section is measured against the starting version. An empty one lets
    // every section run.
    if (!m_dbVersion.trimmed().isEmpty() && version <= m_dbVersion)
        return 1;
    const QString before = CentralVar().IniRec.DBVersion;
    try {
        // On the server the caller's unit encloses this one, so that a later failure takes
        // back every section; alone, the section is a unit of its own.
        Savepoint unit(m_db);
        // The error has already been shown, so this leaves without a second message and without
        // the commit.
        if (!runStatements(lines.join(QLatin1String("\r\n")), version))
            return -1;
        SetNewDBVersion(version);
        unit.commit();
    } catch (const std::exception &e) {
        // The database unit does not cover the variable in memory, which SetNewDBVersion may
        // already have changed.
        CentralVar().IniRec.DBVersion = before;
        ErrMsg(version, QString::fromUtf8(e.what()));
        return -1;
    }
    return 1;
}

bool TDBUpdate::runStatements(const QString &text, const QString &version)
{
    const TDBUpdateScripts procedures(m_db);
    QString rest = text;
    QString statement;
    QString delimiter = QStringLiteral(";");
    while (TUtiString::GetToken(rest, statement, delimiter)) {
        const QString trimmed = statement.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString upper = trimmed.toUpper();
        const qsizetype setTerm = upper.indexOf(SetTerm);
        if (setTerm >= 0) {
            // "SET TERM ^ ;" arrives without its semicolon and makes "^" the delimiter, so a
            // procedure body may contain semicolons. "SET TERM ; ^" switches back. The line itself
            // is not sent to the database.
            delimiter = trimmed.mid(setTerm + SetTerm.size()).trimmed().left(1);
            continue;
        }
        try {
            if (upper.contains(ProcedureCall)) {
                // Cut from the original text, not the upper-cased one, to keep the spelling of the
                // name: "::UPDATE_PROCEDURE_CALL DBUpdateProcedure_130620" gives
                // "DBUpdateProcedure_130620".
                const QString name = trimmed.mid(ProcedureCall.size()).trimmed();
                IDBUpdateProcedure *procedure = procedures.GetProcedureByName(name);
                if (!procedure) {
                    ErrMsg(version, QStringLiteral("Update Procedure ") + name + QStringLiteral(" nicht gefunden!"));
                    return false;
                }
                procedure->Execute();
            } else {
                m_db.exec(SchemaSource::forDialect(statement, m_db));
                // What was known of the tables may be stale after a change of the schema.
                m_db.invalidate();
            }
        } catch (const DatabaseError &e) {
            ErrMsg(version, QStringLiteral("Fehler bei SQL : ") + statement + QStringLiteral(" Fehler: ") + e.message());
            return false;
        } catch (const std::exception &e) {
            ErrMsg(version, QStringLiteral("Fehler bei SQL : ") + statement + QStringLiteral(" Fehler: ") + QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

void TDBUpdate::SetNewDBVersion(const QString &version)
{
    StoreVersion(m_db, version);
}

void TDBUpdate::StoreVersion(Database &db, const QString &version)
{
    // The row is written first; if that throws, the central variable keeps the old version.
    db.exec(QStringLiteral("UPDATE Ini SET WertAlpha = ? WHERE IniKey = 9"), {version});
    CentralVar().IniRec.DBVersion = version;
}

void TDBUpdate::ErrMsg(const QString &version, const QString &text) const
{
    interaction().error(QStringLiteral("Datenbank konnte NICHT auf Version ") + version + QStringLiteral(" aktualisiert werden.\r") + text
                        + QStringLiteral("\rRollback für Updateprozedur wird versucht."));
}
