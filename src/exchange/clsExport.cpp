/*
 * Moves tables between the database and two kinds of text file: a dump of fixed-size blocks that
 * holds many tables in a row, and a line file with one table. In the dump a table is a title
 * block, a count block, the field list and the rows, and the next table begins where the last one
 * ended. Both import paths share the header and row parsers, which work through xFeldListe,
 * m_columns and m_writer: the header is parsed before the rows, and the writer is finished before
 * the commit. Failures come back as -1.
 */
#include "clsExport.h"

#include "CsvText.h"
#include "DatabaseError.h"
#include "DumpBlocks.h"
#include "Interaction.h"
#include "RecordSet.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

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
const QString ErrWrongData = QStringLiteral("Falsche Daten.");
const QString ErrTitle = QStringLiteral("Fehler beim Lesen der Titelzeile.");
const QString ErrRowCount = QStringLiteral("Fehler beim Lesen der Anzahl der Datensätze.");
const QString ErrRowRead = QStringLiteral("Fehler beim Lesen des Datensatzes.");
const QString DumpFile = QStringLiteral("daten.txt");
const QString CrLf = QStringLiteral("\r\n");

// The fixed tables of the dump, in their order. "Feld" and "VorlageFeld" only where the
// database has them (from version 2.5.0); AktionLog only with the log.
const TExport::DumpTable FixedTables[] = {
    {QStringLiteral("Ini"), QStringLiteral("Ini"), QStringLiteral("IniKey")},
    {QStringLiteral("Feld"), QStringLiteral("Feld"), QStringLiteral("FeldName")},
    {QStringLiteral("Vorlage"), QStringLiteral("Vorlage"), QStringLiteral("Vorlagenr")},
    {QStringLiteral("VorlageFeld"), QStringLiteral("VorlageFeld"), QStringLiteral("VorlageNr;AbschnittNr;FeldName")},
    {QStringLiteral("Unterlagentexte"), QStringLiteral("Unterlagentexte"), QStringLiteral("Unterlagentext")},
    {QStringLiteral("GST"), QStringLiteral("GST"), QStringLiteral("EMPF_GST")},
    {QStringLiteral("Berater"), QStringLiteral("Berater"), QStringLiteral("EMPF_GST;EMPF_SC;EMPF_BP")},
    {QStringLiteral("DCProfilKopf"), QStringLiteral("DCProfilKopf"), QStringLiteral("Profilnummer")},
    {QStringLiteral("DCProfilPos"), QStringLiteral("DCProfilPos"), QStringLiteral("Profilnummer;LfdNr")},
    {QStringLiteral("Kunde"), QStringLiteral("Kunde"), QStringLiteral("KundePersnr")},
    {QStringLiteral("Empfaenger"), QStringLiteral("Empfaenger"), QStringLiteral("EmpfPersnr;EmpfAdressID")},
    {QStringLiteral("Aktion"), QStringLiteral("Aktion"), QStringLiteral("Aktionsnummer")},
    {QStringLiteral("AktionBerater"), QStringLiteral("AktionBerater"), QStringLiteral("ID")},
    {QStringLiteral("AktionLog"), QStringLiteral("AktionLog"), QStringLiteral("Aktionsnummer;Lnr")},
    {QStringLiteral("Dokument"), QStringLiteral("Dokument"), QStringLiteral("DokumentID")},
    {QStringLiteral("DokumentKunde"), QStringLiteral("DokumentKunde"), QStringLiteral("DokumentID;DokumentKundeLnr")},
    {QStringLiteral("DokumentKundeUnterlage"), QStringLiteral("DokumentKundeUnterlagen"), QStringLiteral("DokumentID;DokumentKundeLnr;Lnr")},
};
// The rows written are handed to the file in pieces of this size.
constexpr int FlushBytes = 1 << 20;
// Rows between two looks at the progress window.
constexpr int KeepAliveRows = 500;
// Older dumps hold the per-adviser counts of a view here: derived data, passed over.
const QString OldViewBlock = QStringLiteral("AktionBeraterliste");

// A final "/" or "\\" of the folder is dropped.
QString fileInFolder(const QString &folder, const QString &name)
{
    QString dir = folder;
    while (dir.endsWith(QLatin1Char('/')) || dir.endsWith(QLatin1Char('\\')))
        dir.chop(1);
    return dir + QLatin1Char('/') + name;
}

// The title of the table that starts at the offset; empty at the end of the file.
QString titleAt(const QString &fileName, qint64 offset)
{
    QFile file(fileName);
    QString title;
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset) || !DumpBlocks::read(file, title))
        return QString();
    return title.trimmed();
}

// A value is shown in a message with this many characters at most.
constexpr int TokenChars = 60;
// A line is named with its number and this many characters at most.
constexpr int LineChars = 200;

// What a value of the wrong kind for its column is called.
QString notOfType(QMetaType::Type type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return QStringLiteral("kein Zahlwert");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("kein Datum");
    case QMetaType::Bool:
        return QStringLiteral("kein Wahrheitswert");
    default:
        return QStringLiteral("ungültiger Wert");
    }
}

// SQLite would store what PostgreSQL refuses, so both are held to the schema's limits here and
// a file goes in, or not, alike on either database. Empty when the value fits.
QString valueProblem(const QString &text, const kelmirad::ColumnInfo &column)
{
    if (text.contains(QChar(0)))
        return QStringLiteral("Nullzeichen im Wert");
    if (column.length > 0 && text.size() > column.length)
        return QStringLiteral("Wert länger als %1 Zeichen").arg(column.length);
    return QString();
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

// Mind the order: the token comes before the line. Four empty strings clear the state, as
// ExportDaten, ImportDaten and ImportQuery2 do at their start.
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
    for (int i = 0; i < xFeldListe.size() && i < values.size(); ++i)
        pairs += xFeldListe.at(i) + QStringLiteral(": ") + kelmirad::RecordSet::displayText(values.at(i)) + QStringLiteral("; ");
    return pairs;
}

// The token reads like "Aktionsnummer: 12; Neuer Datensatz: " and the reason. Values and label
// come from the error and not from the row being read, because finish() can also report one after
// the last row.
void TExport::SetRowErr(const QString &blockName, const KeyedRowWriter::RowError &error)
{
    const QString kind = error.isNew ? QStringLiteral("Neuer Datensatz") : QStringLiteral("Aktualisierter Datensatz");
    SetErr(ErrWrite, blockName, Pairs(error.values) + kind + QStringLiteral(": ") + error.reason, error.label);
}

// Keeps two parallel lists: the field at position i of xFeldListe has its table column in
// m_columns. Then it finds the key fields and creates the writer for the rows that follow. If
// KundePersnr is column 0 of the table and Name column 1, the list "KundePersnr;Alt;Name" gives
// the columns 0, -1, 1, and the key KundePersnr gives position 0.
int TExport::KopfZeileAuswerten(const QString &tableName, const QString &blockName, const QString &keyNames, const QString &fieldList)
{
    // The state of the previous block goes first: a header that fails halfway must not leave a
    // writer whose columns belong to another table.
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
        // An empty or repeated name ends the import, as two values for one column could not both
        // be stored. A name the table lacks is kept with column -1, so that the values of later
        // fields keep their positions.
        if (field.isEmpty() || xFeldListe.contains(field, Qt::CaseInsensitive)) {
            SetErr(ErrHeader, blockName, field, fieldList);
            return -1;
        }
        xFeldListe << field;
        m_columns << column;
        anyColumn = anyColumn || column >= 0;
    }
    if (!anyColumn) {
        SetErr(ErrHeader, blockName, tableName, fieldList);
        return -1;
    }
    QList<int> keys;
    for (const QString &key : keyNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Key positions count within the field list, not within the table. A key field that the
        // list or the table lacks is refused, since stored rows could not be matched by it.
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

// Takes one row through splitting, the value count, the check and conversion of its values and the
// writer. It needs a successful KopfZeileAuswerten before it: m_writer is used without a test, and
// xFeldListe and m_columns say what the values mean.
int TExport::ZeileAuswerten(const QString &blockName, const QString &rowText, const QString &where)
{
    QList<DumpText::Value> texts;
    if (!DumpText::split(rowText, texts)) {
        SetErr(ErrQuote, blockName, QString(), where);
        return -1;
    }
    if (texts.size() != xFeldListe.size()) {
        SetErr(ErrCount, blockName, QStringLiteral("%1 Werte, %2 Felder").arg(texts.size()).arg(xFeldListe.size()), where);
        return -1;
    }
    const kelmirad::TableInfo &table = m_writer->table();
    QVariantList values(texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        // Stays an invalid QVariant: the value has no column to go to, and its content is not
        // checked.
        if (m_columns.at(i) < 0)
            continue;
        const kelmirad::ColumnInfo &column = table.columns.at(m_columns.at(i));
        const QString text = texts.at(i).value_or(QString());
        const QString problem = valueProblem(text, column);
        if (!problem.isEmpty() || !DumpText::toColumnValue(texts.at(i), column.type, values[i])) {
            SetErr(QStringLiteral("Spalte ") + xFeldListe.at(i) + QStringLiteral(": ") + (problem.isEmpty() ? notOfType(column.type) : problem),
                   blockName, text.left(TokenChars), where);
            return -1;
        }
    }
    try {
        const KeyedRowWriter::Outcome outcome = m_writer->write(values, where);
        if (outcome == KeyedRowWriter::Outcome::Added)
            ++xAdded;
        else if (outcome == KeyedRowWriter::Outcome::Updated)
            ++xUpdated;
    } catch (const KeyedRowWriter::RowError &e) {
        SetRowErr(blockName, e);
        return -1;
    }
    return 1;
}

// Has to run after the last row and before the commit: rows the writer still holds would otherwise
// not be part of the unit of work.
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

// Reads one table line by line. The first line that is not blank goes to KopfZeileAuswerten, the
// later ones to ZeileAuswerten. The commit comes after the last line, so a single bad line or a
// cancel leaves the table as it was.
int TExport::ImportQuery2(const QString &fileName, const QString &blockName, const QString &keyNames, const QString &tableName,
                          kelmirad::Progress *progress)
{
    SetErr(QString(), QString(), QString(), QString());
    xAdded = 0;
    xUpdated = 0;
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
    const qint64 size = qMax<qint64>(1, file.size());
    if (progress) {
        progress->setMaximum(100);
        progress->setValue(0);
    }
    int lineNumber = 0;
    QString where;
    try {
        kelmirad::Transaction unit(m_db);
        bool header = true;
        int percent = 0;
        while (!file.atEnd()) {
            // A row ends with its line here: a quoted value that runs over a line break leaves the
            // quote open and fails in ZeileAuswerten. In the dump such a value is possible,
            // because ReadRow goes by blocks.
            const QByteArray bytes = file.readLine();
            ++lineNumber;
            const QString line = kelmirad::CsvText::decodeLine(bytes, lineNumber == 1);
            where = QStringLiteral("Zeile %1: %2").arg(lineNumber).arg(line.left(LineChars));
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
                const int now = int(file.pos() * 100 / size);
                if (now != percent)
                    progress->setValue(percent = now);
            }
        }
        if (header) {
            SetErr(ErrHeader, blockName, QString(), QString());
            return -1;
        }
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

QList<TExport::DumpTable> TExport::FixedDumpTables(bool withLog)
{
    QList<DumpTable> tables;
    for (const DumpTable &t : FixedTables)
        if ((withLog || t.table != QLatin1String("AktionLog")) && m_db.hasTable(t.table))
            tables << t;
    return tables;
}

QList<TExport::DumpTable> TExport::DumpTables(bool withLog)
{
    QList<DumpTable> tables = FixedDumpTables(withLog);
    QStringList fixed;
    // Taken from the whole fixed list, not from the tables chosen above. With the log left out,
    // AktionLog would otherwise come back as a further table.
    for (const DumpTable &t : FixedTables)
        fixed << t.table.toLower();
    QStringList further;
    for (const QString &name : m_db.tables(QSql::Tables))
        if (!fixed.contains(name.toLower()) && !name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            further << m_db.spelling(name);
    further.sort(Qt::CaseInsensitive);
    for (const QString &name : further)
        tables << DumpTable{name, name, m_db.tableInfo(name).primaryKey.join(QLatin1Char(';'))};
    return tables;
}

// The rows pass through a buffer that is written out whenever it reaches FlushBytes. The counts
// are known only at the end and are then put into the block reserved for them. A failure can leave
// part of a table in the file; ExportDaten therefore deletes its file when a table fails.
int TExport::ExportQuery(const QString &fileName, const QString &blockName, const QString &tableName, kelmirad::Progress *progress)
{
    QFile file(fileName);
    try {
        const kelmirad::TableInfo &info = m_db.tableInfo(tableName);
        if (info.isEmpty()) {
            SetErr(QStringLiteral("Query nicht offen."), blockName, tableName, QString());
            return -1;
        }
        // ReadWrite keeps the existing content, which WriteOnly alone would cut off. Append would
        // force every write to the end and so rule out the later return to the count block.
        if (!file.open(QIODevice::ReadWrite) || !file.seek(file.size())) {
            SetErr(QStringLiteral("Datei nicht schreibbar."), blockName, fileName, QString());
            return -1;
        }
        QStringList columns;
        QStringList names;
        for (const kelmirad::ColumnInfo &c : info.columns) {
            columns << c.name;
            names << DumpText::formatName(c.name);
        }
        const QStringList order = info.primaryKey.isEmpty() ? columns : info.primaryKey;
        QByteArray bytes;
        bytes.reserve(FlushBytes + 4 * DumpBlocks::Bytes);
        DumpBlocks::append(bytes, blockName);
        // Absolute position of the count block: the end of the file so far plus the title still
        // waiting in the buffer. It has to be taken between the two appends.
        const qint64 countAt = file.pos() + bytes.size();
        // The count block is written again once the rows are counted.
        DumpBlocks::append(bytes, QString());
        DumpBlocks::append(bytes, names.join(QLatin1Char(';')) + CrLf);
        // Date-times are read as the database's text: a local date-time would lose the wall times
        // the zone skips.
        QStringList selected;
        for (const kelmirad::ColumnInfo &c : info.columns)
            selected << (c.type == QMetaType::QDateTime ? QStringLiteral("CAST(%1 AS TEXT)").arg(c.name) : c.name);
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(selected.join(QLatin1Char(',')), tableName, order.join(QLatin1Char(','))));
        int rows = 0;
        int blocks = 0;
        QString row;
        while (q.next()) {
            row.clear();
            // The formatted values are joined without a separator, so the ending of each has to
            // come from DumpText. ReadRow counts these endings to tell whether a row is complete.
            for (int i = 0; i < columns.size(); ++i)
                row += info.columns.at(i).type == QMetaType::QDateTime
                           ? DumpText::formatStoredTime(q.value(i))
                           : DumpText::formatValue(kelmirad::Database::normalise(q.value(i), info.columns.at(i).type));
            blocks += DumpBlocks::append(bytes, row);
            if (++rows % KeepAliveRows == 0 && progress) {
                progress->keepAlive();
                if (progress->wasCancelled()) {
                    SetErr(QStringLiteral("Export abgebrochen."), blockName, QString(), QString());
                    return -1;
                }
            }
            if (bytes.size() >= FlushBytes) {
                if (file.write(bytes) != bytes.size())
                    throw DatabaseError(file.errorString());
                // Keeps its room for the next rows.
                bytes.resize(0);
            }
        }
        // Rows and blocks differ once a row fills more than one block: three rows of which one
        // needs two blocks give "3 4".
        const QByteArray count = DumpBlocks::encode(QStringLiteral("%1 %2").arg(rows).arg(blocks));
        // The order matters: the remaining rows are written at the end before the position goes
        // back to the count block. The flush brings a late write error, such as a full disk, to
        // light here and not after success was reported.
        if (file.write(bytes) != bytes.size() || !file.seek(countAt) || file.write(count) != count.size() || !file.flush())
            throw DatabaseError(file.errorString());
    } catch (const DatabaseError &e) {
        SetErr(ErrGeneral, blockName, e.message(), QString());
        return -1;
    }
    return 1;
}

// Reads the blocks in front of the rows and leaves the file at the first row. The title has to
// match the block name, without regard to case; this catches a table that is missing from the dump
// or stands in another place.
int TExport::ReadHead(QIODevice &file, const QString &blockName, Head &head)
{
    QString block;
    if (!DumpBlocks::read(file, block)) {
        SetErr(ErrTitle, blockName, QString(), QString());
        return -1;
    }
    head.title = block.trimmed();
    if (head.title.compare(blockName, Qt::CaseInsensitive) != 0) {
        SetErr(ErrWrongData, blockName, head.title, QString());
        return -1;
    }
    if (!DumpBlocks::read(file, block)) {
        SetErr(ErrRowCount, blockName, QString(), QString());
        return -1;
    }
    const QStringList counts = block.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "120 135" means 120 rows in 135 blocks, "120" alone an older dump whose blocks stay at -1.
    // "120 90" is refused, as a row takes at least one block.
    bool rowsOk = counts.size() == 1 || counts.size() == 2;
    head.rows = rowsOk ? counts.at(0).toInt(&rowsOk) : 0;
    bool blocksOk = true;
    head.blocks = counts.size() == 2 ? counts.at(1).toInt(&blocksOk) : -1;
    if (!rowsOk || !blocksOk || head.rows < 0 || (head.blocks >= 0 && head.blocks < head.rows)) {
        SetErr(ErrRowCount, blockName, block.trimmed(), QString());
        return -1;
    }
    // The field list ends with CR LF; a long one goes on in the next blocks. Older dumps cut it
    // at the block's end.
    QString text;
    // A dump without a block count gets exactly one pass. With one, blocks are joined until the
    // line end is found, and running out of file first is an error.
    do {
        if (!DumpBlocks::read(file, block)) {
            SetErr(ErrHeader, blockName, QString(), text);
            return -1;
        }
        text += block;
    } while (head.blocks >= 0 && !text.contains(CrLf));
    const qsizetype end = text.indexOf(CrLf);
    head.fieldList = (end >= 0 ? text.left(end) : text).trimmed();
    return 1;
}

// Joins blocks until the row splits without an open quote and has as many ended values as there
// are fields, so a value cut by a block's border is put together again. KopfZeileAuswerten must
// have filled xFeldListe by then.
int TExport::ReadRow(QIODevice &file, const Head &head, int &blocksLeft, QString &row)
{
    if (blocksLeft <= 0 || !DumpBlocks::read(file, row))
        return -1;
    --blocksLeft;
    if (head.blocks < 0) {
        row = row.trimmed();
        return 1;
    }
    QList<DumpText::Value> values;
    int terminated = 0;
    while (!DumpText::split(row, values, &terminated) || terminated < xFeldListe.size()) {
        QString more;
        // The incomplete row is handed back as read: ZeileAuswerten then reports the open quote or
        // the wrong count together with the row's text, which says more than a bare read error.
        if (blocksLeft <= 0 || !DumpBlocks::read(file, more))
            return 1;
        --blocksLeft;
        row += more;
    }
    return 1;
}

// Stores the rows of one table in one transaction. The returned position is the start of the next
// table and so the offset for the next call; a negative offset, the result of a failed call, is
// handed on as -1.
qint64 TExport::ImportQuery(const QString &fileName, const QString &blockName, const QString &keyNames, const QString &tableName,
                            qint64 offset, kelmirad::Progress *progress)
{
    if (offset < 0)
        return -1;
    xFeldListe.clear();
    m_writer.reset();
    if (!m_db.isOpen() || !m_db.hasTable(tableName)) {
        SetErr(QStringLiteral("Query nicht offen."), blockName, tableName, QString());
        return -1;
    }
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        SetErr(QStringLiteral("Datei nicht lesbar."), blockName, fileName, QString());
        return -1;
    }
    if (!file.seek(offset)) {
        SetErr(ErrTitle, blockName, QString(), QString());
        return -1;
    }
    Head head;
    if (ReadHead(file, blockName, head) != 1 || KopfZeileAuswerten(tableName, blockName, keyNames, head.fieldList) != 1)
        return -1;
    // An older dump has one block for each row, so its row count is the block count too.
    int blocksLeft = head.blocks >= 0 ? head.blocks : head.rows;
    QString where;
    try {
        kelmirad::Transaction unit(m_db);
        QString row;
        for (int r = 1; r <= head.rows; ++r) {
            if (ReadRow(file, head, blocksLeft, row) != 1) {
                SetErr(ErrRowRead, blockName, QString(), QStringLiteral("Datensatz %1").arg(r));
                return -1;
            }
            where = QStringLiteral("Datensatz %1: %2").arg(r).arg(row.trimmed());
            if (ZeileAuswerten(blockName, row, where) != 1)
                return -1;
            if (r % KeepAliveRows == 0 && progress) {
                progress->keepAlive();
                if (progress->wasCancelled()) {
                    SetErr(ErrCancelled, blockName, QString(), where);
                    return -1;
                }
            }
        }
        // Blocks left over mean that counts and rows disagree. The position returned would then
        // not be the start of the next table, so nothing is committed.
        if (blocksLeft != 0) {
            SetErr(ErrRowCount, blockName, QString(), where);
            return -1;
        }
        if (FinishBlock(blockName) != 1)
            return -1;
        unit.commit();
    } catch (const DatabaseError &e) {
        SetErr(ErrGeneral, blockName, e.message(), where);
        return -1;
    }
    m_writer.reset();
    return file.pos();
}

int TExport::ExportDaten(const QString &folder, bool withLog, const QString &caption, const QString &title)
{
    SetErr(QString(), QString(), QString(), QString());
    const QString fileName = fileInFolder(folder, DumpFile);
    // Written beside under another name: an older dump is replaced only by a complete one.
    const QString partName = fileName + QStringLiteral(".teil");
    // ExportQuery appends, so a leftover from an interrupted run would put its tables in front of
    // the new ones.
    QFile::remove(partName);
    const QList<DumpTable> tables = DumpTables(withLog);
    auto progress = kelmirad::interaction().startProgress(caption, int(tables.size()));
    int done = 0;
    for (const DumpTable &t : tables) {
        progress->setText(title + CrLf + QStringLiteral("Export von ") + t.block);
        if (ExportQuery(partName, t.block, t.table, progress.get()) != 1) {
            QFile::remove(partName);
            return -1;
        }
        progress->setValue(++done);
    }
    // QFile::rename does not overwrite an existing file, so the old dump has to go first.
    QFile::remove(fileName);
    if (!QFile::rename(partName, fileName)) {
        SetErr(QStringLiteral("Datei nicht schreibbar."), QString(), fileName, QString());
        QFile::remove(partName);
        return -1;
    }
    return 1;
}

// Walks the file with one running offset: first the fixed tables in their order, then the rest by
// title. Each table is committed on its own, so after a failure the tables already read stay
// imported. withLog has to match the dump: one written with the log and read without it shows the
// title AktionLog where another table is expected, and the import stops there.
int TExport::ImportDaten(const QString &folder, bool withLog, const QString &caption, const QString &title)
{
    SetErr(QString(), QString(), QString(), QString());
    const QString fileName = fileInFolder(folder, DumpFile);
    const qint64 size = QFileInfo(fileName).size();
    const QList<DumpTable> tables = FixedDumpTables(withLog);
    auto progress = kelmirad::interaction().startProgress(caption, 100);
    qint64 offset = 0;
    const auto step = [&](const QString &block, const QString &keys, const QString &table) {
        progress->setText(title + CrLf + QStringLiteral("Import von ") + block);
        offset = ImportQuery(fileName, block, keys, table, offset, progress.get());
        if (offset > 0 && size > 0)
            progress->setValue(int(offset * 100 / size));
        return offset > 0;
    };
    for (const DumpTable &t : tables) {
        // The view block stands in the place of AktionBerater, so that table is passed over as
        // well and the loop goes on with the one after it.
        if (t.table == QLatin1String("AktionBerater") && titleAt(fileName, offset) == OldViewBlock) {
            QFile file(fileName);
            Head head;
            if (!file.open(QIODevice::ReadOnly) || !file.seek(offset) || ReadHead(file, OldViewBlock, head) != 1)
                return -1;
            // Skips the rows without reading them: a head with "40" alone means 40 rows of one
            // block each. The cast comes before the product, so that a large count does not
            // overflow int.
            offset = file.pos() + qint64(head.blocks >= 0 ? head.blocks : head.rows) * DumpBlocks::Bytes;
            continue;
        }
        if (!step(t.block, t.keys, t.table))
            return -1;
    }
    // Every further table, by its title.
    while (offset < size) {
        const QString table = titleAt(fileName, offset);
        if (table.isEmpty() || !m_db.hasTable(table)) {
            SetErr(ErrWrongData, table, table, QString());
            return -1;
        }
        if (!step(table, m_db.tableInfo(table).primaryKey.join(QLatin1Char(';')), table))
            return -1;
    }
    return 1;
}

int TExport::ExportEMemory(const QString &folder)
{
    const QString fileName = fileInFolder(folder, QStringLiteral("errmsg.txt"));
    // ExportQuery appends, so the old file is removed to leave just one table in it.
    QFile::remove(fileName);
    return ExportQuery(fileName, QStringLiteral("EMemory"), QStringLiteral("EMemory"));
}
