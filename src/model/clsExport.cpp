/*
 * Imports one text file into one table inside a single transaction. ImportQuery2 reads it line by
 * line: the first non-blank line goes to KopfZeileAuswerten, which fills xFeldListe and m_columns
 * and creates m_writer, and the later lines go to ZeileAuswerten, which depends on all three.
 * FinishBlock must then store the rows the writer still holds before the commit. A step that fails
 * fills the four error fields and returns -1, which ends the import ahead of the commit.
 */
#include "clsExport.h"

#include "DatabaseError.h"
#include "IniFile.h"
#include "Interaction.h"
#include "RecordSet.h"

#include <QFile>
#include <QFileInfo>

using kelmirad::DatabaseError;

TExport *MyExport = nullptr;

namespace {

const QString ErrGeneral = QStringLiteral("Allgemeiner Fehler.");
const QString ErrHeader = QStringLiteral("Fehler beim Lesen der Kopfzeile.");
const QString ErrKeys = QStringLiteral("Fehler beim Auswerten der Schlüsselwerte");
const QString ErrWrite = QStringLiteral("Fehler beim Schreiben des Datensatzes.");
const QString ErrCount = QStringLiteral("Anzahl der Werte passt nicht zur Kopfzeile.");
const QString ErrQuote = QStringLiteral("Anführungszeichen nicht geschlossen.");
const QString ErrCancelled = QStringLiteral("Import abgebrochen.");
// A line of the file without its line end, as UTF-8 where it is valid UTF-8, else Windows-1252.
QString decodeLine(QByteArray bytes, bool first)
{
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    // Left in place, the byte order mark would become part of the first field name, and that name
    // would match no column.
    if (first && bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Decoding line by line means that one Windows-1252 line does not change how the UTF-8 lines
    // around it are read.
    return kelmirad::IniFile::decode(bytes);
}

// Field names are matched without regard to case; -1 when missing.
int indexOfName(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TExport::TExport(kelmirad::Database &db) : m_db(db) {}

TExport::~TExport() = default;

void TExport::SetErr(const QString &reason, const QString &block, const QString &token, const QString &line)
{
    xErrReason = reason;
    xErrBlock = block;
    xErrToken = token;
    xErrLine = line;
}

QString TExport::Pairs(const QVariantList &values) const
{
    QString pairs;
    // Stops at the shorter list. Fields ID and Ort with the values 7 and Bonn give "ID: 7; Ort:
    // Bonn; ".
    for (int i = 0; i < xFeldListe.size() && i < values.size(); ++i)
        pairs += xFeldListe.at(i) + QStringLiteral(": ") + kelmirad::RecordSet::displayText(values.at(i)) + QStringLiteral("; ");
    return pairs;
}

void TExport::SetRowErr(const QString &blockName, const KeyedRowWriter::RowError &error)
{
    const QString kind = error.isNew ? QStringLiteral("Neuer Datensatz") : QStringLiteral("Aktualisierter Datensatz");
    // The line comes from the error and not from the row just read, because the writer holds rows
    // back and may report one handed over earlier.
    SetErr(ErrWrite, blockName, Pairs(error.values) + kind + QStringLiteral(": ") + error.reason, error.label);
}

int TExport::KopfZeileAuswerten(const QString &tableName, const QString &blockName, const QString &keyNames, const QString &fieldList)
{
    // The old block is dropped first, so a refused header leaves no writer behind. Rows may be
    // passed only after this method has returned 1.
    m_writer.reset();
    xFeldListe.clear();
    m_columns.clear();
    QList<DumpText::Value> names;
    if (!DumpText::split(fieldList, names) || names.isEmpty()) {
        SetErr(ErrHeader, blockName, QString(), fieldList);
        return -1;
    }
    const kelmirad::TableInfo &table = m_db.tableInfo(tableName);
    bool anyColumn = false;
    for (const DumpText::Value &name : names) {
        const QString field = name.value_or(QString()).trimmed();
        const int column = table.indexOf(field);
        // An empty name or one listed twice refuses the header. ID, Ort, id fails at the third
        // name, as case is ignored.
        if (field.isEmpty() || xFeldListe.contains(field, Qt::CaseInsensitive)) {
            SetErr(ErrHeader, blockName, field, fieldList);
            return -1;
        }
        xFeldListe << field;
        // A name outside the table is kept with -1, so that positions here still match the values
        // of each row.
        m_columns << column;
        anyColumn = anyColumn || column >= 0;
    }
    if (!anyColumn) {
        SetErr(ErrHeader, blockName, tableName, fieldList);
        return -1;
    }
    // Keys are positions in the file's field list, not column numbers of the table. With the
    // fields ID, Alt, Ort the key "Ort" becomes 2, even if Alt is not in the table. A key field
    // must exist in both.
    QList<int> keys;
    for (const QString &key : keyNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int position = indexOfName(xFeldListe, key.trimmed());
        if (position < 0 || m_columns.at(position) < 0) {
            SetErr(ErrKeys, blockName, key.trimmed(), fieldList);
            return -1;
        }
        keys << position;
    }
    try {
        m_writer = std::make_unique<KeyedRowWriter>(m_db, tableName, m_columns, keys);
    } catch (const DatabaseError &e) {
        SetErr(ErrHeader, blockName, e.message(), fieldList);
        return -1;
    }
    return 1;
}

int TExport::ZeileAuswerten(const QString &blockName, const QString &rowText, const QString &where)
{
    QList<DumpText::Value> texts;
    // Each line is split on its own, so a quoted value cannot run on into the next line of the
    // file.
    if (!DumpText::split(rowText, texts)) {
        SetErr(ErrQuote, blockName, QString(), where);
        return -1;
    }
    // Too few or too many values refuse the row, since the values are assigned to fields by
    // position alone.
    if (texts.size() != xFeldListe.size()) {
        SetErr(ErrCount, blockName, QStringLiteral("%1 Werte, %2 Felder").arg(texts.size()).arg(xFeldListe.size()), where);
        return -1;
    }
    const kelmirad::TableInfo &table = m_writer->table();
    // One slot per field of the file. Slots of fields outside the table stay invalid, which keeps
    // the positions equal to those in m_columns.
    QVariantList values(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        if (m_columns.at(i) < 0)
            continue;
        if (!DumpText::toColumnValue(texts.at(i), table.columns.at(m_columns.at(i)).type, values[i])) {
            SetErr(ErrWrite, blockName, xFeldListe.at(i) + QStringLiteral(": ") + texts.at(i).value_or(QString()), where);
            return -1;
        }
    }
    // Only a RowError is turned into the error fields here. Another DatabaseError passes to the
    // caller, where ImportQuery2 reports it as ErrGeneral.
    try {
        m_writer->write(values, where);
    } catch (const KeyedRowWriter::RowError &e) {
        SetRowErr(blockName, e);
        return -1;
    }
    return 1;
}

int TExport::FinishBlock(const QString &blockName)
{
    try {
        m_writer->finish();
    } catch (const KeyedRowWriter::RowError &e) {
        SetRowErr(blockName, e);
        return -1;
    }
    return 1;
}

int TExport::ImportQuery2(const QString &fileName, const QString &blockName, const QString &keyNames, const QString &tableName,
                          kelmirad::Progress *progress)
{
    // Clears what an earlier import left, so the error fields are empty after a success.
    SetErr(QString(), QString(), QString(), QString());
    xFeldListe.clear();
    m_writer.reset();
    if (progress)
        progress->setText(QStringLiteral("Import von ") + blockName);
    if (!m_db.isOpen() || !m_db.hasTable(tableName)) {
        SetErr(QStringLiteral("Query nicht offen."), blockName, tableName, QString());
        return -1;
    }
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        SetErr(QStringLiteral("Datei nicht lesbar."), blockName, fileName, QString());
        return -1;
    }
    // At least 1, because the size is the divisor of the percentage below.
    const qint64 size = qMax<qint64>(1, file.size());
    if (progress) {
        progress->setMaximum(100);
        progress->setValue(0);
    }
    int lineNumber = 0;
    // Declared outside the try block so that the handler can still name the line read last.
    QString where;
    try {
        // Each return before the commit below abandons the whole file, including rows already
        // written.
        kelmirad::Transaction unit(m_db);
        bool header = true;
        int percent = 0;
        while (!file.atEnd()) {
            const QByteArray bytes = file.readLine();
            ++lineNumber;
            const QString line = decodeLine(bytes, lineNumber == 1);
            where = QStringLiteral("Zeile %1: %2").arg(lineNumber).arg(line);
            // Blank lines are skipped but counted, so the number in a failure is the true line
            // number in the file. They may also stand before the header.
            if (line.trimmed().isEmpty())
                continue;
            if (header) {
                if (KopfZeileAuswerten(tableName, blockName, keyNames, line) != 1)
                    return -1;
                header = false;
            } else if (ZeileAuswerten(blockName, line, where) != 1) {
                return -1;
            }
            if (progress) {
                if (progress->wasCancelled()) {
                    SetErr(ErrCancelled, blockName, QString(), where);
                    return -1;
                }
                // Byte position as a percentage: 512 of 2048 bytes gives 25. The display is
                // touched only when the whole number changes.
                const int now = int(file.pos() * 100 / size);
                if (now != percent)
                    progress->setValue(percent = now);
            }
        }
        // Still true when the file was empty or had only blank lines. A header without rows
        // passes.
        if (header) {
            SetErr(ErrHeader, blockName, QString(), QString());
            return -1;
        }
        // Has to come before the commit: a row held back may fail only now, and must then stop the
        // whole import.
        if (FinishBlock(blockName) != 1)
            return -1;
        unit.commit();
    } catch (const DatabaseError &e) {
        SetErr(ErrGeneral, blockName, e.message(), where);
        return -1;
    }
    m_writer.reset();
    return 1;
}

