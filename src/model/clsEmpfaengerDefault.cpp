/*
 * Loads, stores, deletes and bulk-imports the e-mail entries kept per person in table
 * EmpfaengerDefault. The database methods share one query object: Select puts it on a row, and
 * reading, editing or removing then acts on that current row, so no other query may run in
 * between. Loaded entries are detached copies, and changing one reaches the table only through
 * Save or SaveRow. Import runs in two passes: it first checks the whole file in memory, then
 * merges its lines into the loaded entries and saves them in one transaction.
 */
#include "clsEmpfaengerDefault.h"

#include "CentralVar.h"
#include "Clock.h"
#include "CsvText.h"
#include "Database.h"
#include "Interaction.h"
#include "uMailUtilities.h"

#include <QFile>
#include <QHash>
#include <QSet>

using kelmirad::RecordSet;

// Besides giving a readable text, this is how Import detects a change: it compares the text from
// before and after applying a line. A field left out here would make a change to it count as
// unchanged. The Fehler flag is not part of the text, so clearing that flag alone does not count
// as an update.
QString TEmpfaengerDefaultData::ConvertToString() const
{
    QString text = QStringLiteral("Pers.Nr.: ") + QString::number(FPersonennummer);
    if (!FBezeichnung.isEmpty())
        text += QStringLiteral(" - Name: ") + FBezeichnung;
    if (!FEMailAn.isEmpty())
        text += QStringLiteral(" - EMail-An: ") + FEMailAn;
    if (!FEMailCC.isEmpty())
        text += QStringLiteral(" - EMail-CC: ") + FEMailCC;
    if (!FEMailBCC.isEmpty())
        text += QStringLiteral(" - EMail-BCC: ") + FEMailBCC;
    // Adviser number 0 stands for none and is left out.
    if (FBeraternummer != 0)
        text += QStringLiteral(" - Berater Nr.: ") + QString::number(FBeraternummer);
    text += FGesperrt ? QStringLiteral(" - Gesperrt: JA") : QStringLiteral(" - Gesperrt: NEIN");
    return text;
}

TEmpfaengerDefault::TEmpfaengerDefault(RecordSet &query) : xQuery(query)
{
}

// Leaves the query on the first matching row, or returns false when there is none. The column name
// is put into the SQL text and must therefore be a fixed name from the code, while the value is
// bound as a parameter.
bool TEmpfaengerDefault::Select(const QString &condition, const QVariant &value)
{
    // Ordered by ID, so that "the first entry" of a person listed twice is always the same one.
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM EmpfaengerDefault WHERE %1=? ORDER BY ID").arg(condition), {value});
    xQuery.open();
    return xQuery.first();
}

// Needs the query to be on a row, so call it only after Select, first() or next() returned true.
// The result holds copies of the values and stays usable when the query moves on.
IEmpfaengerDefaultDataPtr TEmpfaengerDefault::ReadCurrent() const
{
    auto data = std::make_shared<TEmpfaengerDefaultData>();
    data->SetPersonennummer(xQuery.value(QStringLiteral("Personennummer")).toLongLong());
    data->SetBeraternummer(xQuery.value(QStringLiteral("Beraternummer")).toInt());
    data->SetBezeichnung(xQuery.value(QStringLiteral("Bezeichnung")).toString());
    data->SetEMailAn(xQuery.value(QStringLiteral("EMailAn")).toString());
    data->SetEMailCC(xQuery.value(QStringLiteral("EMailCC")).toString());
    data->SetEMailBCC(xQuery.value(QStringLiteral("EMailBCC")).toString());
    // Column EMailAktiv holds the blocked flag, the opposite of what its name suggests: true means
    // no e-mail. WriteCurrent stores it the same way round.
    data->SetGesperrt(xQuery.value(QStringLiteral("EMailAktiv")).toBool());
    data->SetFehler(xQuery.value(QStringLiteral("Fehler")).toBool());
    return data;
}

// Sending needs an entry that is not blocked. A person without an entry gives false with `blocked`
// false, so the caller can tell "not listed" from "blocked".
bool TEmpfaengerDefault::CanSendEMail(qint64 personennummer, bool &blocked)
{
    const IEmpfaengerDefaultDataPtr entry = LoadByPersonennummer(personennummer);
    blocked = entry && entry->GetGesperrt();
    return entry && !blocked;
}

// Updates the person's entry or appends one. When a person has several rows, the one with the
// lowest ID is written, the same row LoadByPersonennummer and LoadAll deliver.
void TEmpfaengerDefault::Save(const IEmpfaengerDefaultData &data, bool fromImport)
{
    if (Select(QStringLiteral("Personennummer"), data.GetPersonennummer()))
        xQuery.edit();
    else
        xQuery.append();
    WriteCurrent(data, fromImport);
}

// Addresses the row by ID, so the person number itself can be changed here. An ID that is not
// found appends a row; the given ID is not written to it.
void TEmpfaengerDefault::SaveRow(int id, const IEmpfaengerDefaultData &data)
{
    if (Select(QStringLiteral("ID"), id))
        xQuery.edit();
    else
        xQuery.append();
    WriteCurrent(data, false);
}

// Fills and posts the row that the caller has opened with edit() or append(); without one of these
// there is no row to write to.
void TEmpfaengerDefault::WriteCurrent(const IEmpfaengerDefaultData &data, bool fromImport)
{
    // Taken once, so that an imported row gets exactly the same time in ChangeDate and ImportDate.
    const QDateTime now = kelmirad::programClock().now();
    xQuery.setValue(QStringLiteral("Personennummer"), data.GetPersonennummer());
    xQuery.setValue(QStringLiteral("Beraternummer"), data.GetBeraternummer());
    xQuery.setValue(QStringLiteral("Bezeichnung"), data.GetBezeichnung());
    xQuery.setValue(QStringLiteral("EMailAn"), data.GetEMailAn());
    xQuery.setValue(QStringLiteral("EMailCC"), data.GetEMailCC());
    xQuery.setValue(QStringLiteral("EMailBCC"), data.GetEMailBCC());
    xQuery.setValue(QStringLiteral("EMailAktiv"), data.GetGesperrt());
    xQuery.setValue(QStringLiteral("Benutzer"), CentralVar().ActualUser);
    xQuery.setValue(QStringLiteral("ChangeDate"), now);
    xQuery.setValue(QStringLiteral("Fehler"), data.GetFehler());
    // A manual save leaves ImportDate alone, so it keeps the time of the last import.
    if (fromImport)
        xQuery.setValue(QStringLiteral("ImportDate"), now);
    xQuery.post();
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::Load(int id)
{
    return Select(QStringLiteral("ID"), id) ? ReadCurrent() : nullptr;
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::LoadByPersonennummer(qint64 personennummer)
{
    return Select(QStringLiteral("Personennummer"), personennummer) ? ReadCurrent() : nullptr;
}

// Rows without a person number are skipped. Of several rows for one person the first by ID is
// kept, because later ones find the key already present; this matches the row Save will update.
QHash<qint64, IEmpfaengerDefaultDataPtr> TEmpfaengerDefault::LoadAll()
{
    xQuery.close();
    xQuery.setCommandText(QStringLiteral("SELECT * FROM EmpfaengerDefault ORDER BY ID"));
    xQuery.open();
    QHash<qint64, IEmpfaengerDefaultDataPtr> entries;
    for (bool more = xQuery.first(); more; more = xQuery.next()) {
        const QVariant personennummer = xQuery.value(QStringLiteral("Personennummer"));
        if (!personennummer.isNull() && !entries.contains(personennummer.toLongLong()))
            entries.insert(personennummer.toLongLong(), ReadCurrent());
    }
    return entries;
}

IEmpfaengerDefaultDataPtr TEmpfaengerDefault::CreateNew()
{
    return std::make_shared<TEmpfaengerDefaultData>();
}

void TEmpfaengerDefault::Delete(int id)
{
    if (Select(QStringLiteral("ID"), id))
        xQuery.remove();
}

// Removes one row, the person's lowest ID. If the person is listed twice, the next row becomes the
// one that lookups find.
void TEmpfaengerDefault::DeletePersnummer(qint64 personennummer)
{
    if (Select(QStringLiteral("Personennummer"), personennummer))
        xQuery.remove();
}

// Changes an existing entry only; a person without one is ignored and gets no new row. Name,
// adviser number, blocked flag and Fehler keep their values.
void TEmpfaengerDefault::UpdateEmpfaengerEMail(qint64 personennummer, const QString &an, const QString &cc, const QString &bcc)
{
    if (!Select(QStringLiteral("Personennummer"), personennummer))
        return;
    xQuery.edit();
    xQuery.setValue(QStringLiteral("EMailAn"), an);
    xQuery.setValue(QStringLiteral("EMailCC"), cc);
    xQuery.setValue(QStringLiteral("EMailBCC"), bcc);
    xQuery.post();
}

// An empty or blank address is accepted, since an entry may go without one. `message` is filled
// only when the result is false.
bool TEmpfaengerDefault::CheckEMailAdress(const QString &address, QString &message)
{
    message.clear();
    if (address.trimmed().isEmpty())
        return true;
    if (TMailUtilities::IsMailAdressValid(address.trimmed()))
        return true;
    message = QStringLiteral("Das Format der E-Mail Adresse ist ungültig!");
    return false;
}

// Splits only the header; data lines are returned as raw text with their line number, so that
// Import can report each bad line instead of stopping at the first. `error` is set only on
// failure.
bool TEmpfaengerDefault::ReadCsvFile(const QString &fileName, QStringList &header, QList<TCsvLine> &lines, QString &error)
{
    header.clear();
    lines.clear();
    QFile file(fileName);
    if (!file.exists()) {
        error = QStringLiteral("Die Datei \"%1\" existiert nicht.").arg(fileName);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // Line by line: a file put together from several sources mixes UTF-8 and Windows-1252 lines.
    int number = 0;
    bool headerRead = false;
    while (!file.atEnd()) {
        const QString text = kelmirad::CsvText::decodeLine(file.readLine(), ++number == 1);
        if (text.trimmed().isEmpty())
            continue;
        if (headerRead) {
            lines.append({number, text});
            continue;
        }
        QList<kelmirad::CsvText::Value> names;
        if (!kelmirad::CsvText::split(text, names, kelmirad::CsvText::Dialect::Csv)) {
            error = QStringLiteral("Anführungszeichen in der Kopfzeile (Zeile %1) nicht geschlossen.").arg(number);
            return false;
        }
        // Upper case and trimming let " EMailAn " match the name EMAILAN that Import looks for. A
        // column without a name becomes an empty string and keeps its place, because values are
        // matched to names by position.
        for (const kelmirad::CsvText::Value &name : names)
            header << name.value_or(QString()).trimmed().toUpper();
        headerRead = true;
    }
    if (!headerRead) {
        error = QStringLiteral("Die Datei ist leer.");
        return false;
    }
    if (lines.isEmpty()) {
        error = QStringLiteral("Die Datei enthält keine Datenzeile.");
        return false;
    }
    return true;
}

namespace {

// One data line as read, before anything is stored.
struct TImportLine {
    // Line number in the file, kept for messages in the second pass.
    int number = 0;
    qint64 person = 0;
    // By column name; a column the file does not have is missing here.
    QHash<QString, QString> values;
};

// The longest label in use has 43 characters, so it gets one blank and "neue Datensätze" with 15
// gets 29. A label longer than 44 would not be cut but would push its colon to the right.
QString countLine(const QString &label, int count)
{
    // The colons of the report's counts stand in one column.
    return label.leftJustified(44) + QStringLiteral(": ") + QString::number(count);
}

} // namespace

// The two switches choose which lines are stored: `importNew` those of persons without an entry,
// `updateExisting` those of persons with one. Lines left out by them appear in none of the counts.
bool TEmpfaengerDefault::Import(const QString &fileName, bool importNew, bool updateExisting, QString &report)
{
    report.clear();
    QString messages;
    int countNew = 0;
    int countUpdated = 0;
    int countUnchanged = 0;
    int countFlagged = 0;
    QStringList header;
    QList<TCsvLine> lines;
    QString readError;
    bool refused = false;
    bool failed = false;
    QString failure;
    const bool readOk = ReadCsvFile(fileName, header, lines, readError);
    if (readOk && !header.contains(QStringLiteral("PERSONENNUMMER"))) {
        messages += QStringLiteral("\r\nFehler: Personennummer existiert in Import-Datei nicht.");
    } else if (readOk) {
        // The file is read whole before anything is stored: one line that cannot be read refuses it.
        const kelmirad::TableInfo &table = xQuery.database().tableInfo(QStringLiteral("EmpfaengerDefault"));
        // Maps file columns to table columns for the length check. A new text column has to be
        // added here and in `usedColumns`, and also needs its own step in the storing loop.
        const QHash<QString, QString> columnOf = {{QStringLiteral("NAME"), QStringLiteral("Bezeichnung")},
                                                  {QStringLiteral("EMAILAN"), QStringLiteral("EMailAn")},
                                                  {QStringLiteral("EMAILCC"), QStringLiteral("EMailCC")},
                                                  {QStringLiteral("EMAILBCC"), QStringLiteral("EMailBCC")}};
        static const QSet<QString> usedColumns = {QStringLiteral("PERSONENNUMMER"), QStringLiteral("NAME"),     QStringLiteral("EMAILAN"),
                                                  QStringLiteral("EMAILCC"),        QStringLiteral("EMAILBCC"), QStringLiteral("GESPERRT"),
                                                  QStringLiteral("BERATERNUMMER")};
        QList<TImportLine> entries;
        entries.reserve(lines.size());
        for (const TCsvLine &line : lines) {
            const QString at = QStringLiteral("\r\nFEHLER in Zeile %1: ").arg(line.number);
            QList<kelmirad::CsvText::Value> values;
            if (!kelmirad::CsvText::split(line.text, values, kelmirad::CsvText::Dialect::Csv)) {
                messages += at + QStringLiteral("Anführungszeichen nicht geschlossen.");
                continue;
            }
            // Equal counts are also what makes the access to values[i] below valid, as that loop
            // runs over the header.
            if (values.size() != header.size()) {
                messages += at + QStringLiteral("Anzahl der Werte (%1) passt nicht zur Kopfzeile (%2 Spalten).").arg(values.size()).arg(header.size());
                continue;
            }
            TImportLine entry;
            entry.number = line.number;
            QString problem;
            // Stops at the first problem, so a line gives one message. If a column name occurs
            // twice in the header, its first occurrence counts.
            for (int i = 0; i < header.size() && problem.isEmpty(); ++i) {
                // Only the columns the import uses are kept: a large file is held whole until stored.
                if (!usedColumns.contains(header[i]) || entry.values.contains(header[i]))
                    continue;
                const QString value = values[i].value_or(QString()).trimmed();
                // Length 0 means no limit is checked; that is so for GESPERRT and the two number
                // columns, which are not in `columnOf`.
                const int length = columnOf.contains(header[i]) ? table.columns.value(table.indexOf(columnOf[header[i]])).length : 0;
                if (value.contains(QChar(0)))
                    problem = QStringLiteral("Spalte %1 enthält ein Nullzeichen.").arg(header[i]);
                else if (length > 0 && value.size() > length)
                    problem = QStringLiteral("Spalte %1 länger als %2 Zeichen.").arg(header[i]).arg(length);
                entry.values.insert(header[i], value);
            }
            // After a problem the loop may have ended before reaching this column, so the text is
            // only parsed when there was none.
            const QString personText = entry.values.value(QStringLiteral("PERSONENNUMMER"));
            bool ok = true;
            if (problem.isEmpty() && !personText.isEmpty())
                entry.person = personText.toLongLong(&ok);
            if (!ok)
                problem = QStringLiteral("Personennummer ungültig (keine gültige Zahl): ") + personText;
            // A line without a person number is dropped silently, but only if its other columns
            // are fine; a problem in it still refuses the file.
            if (!problem.isEmpty())
                messages += at + problem;
            else if (!personText.isEmpty())
                entries.append(entry);
        }
        // Up to here `messages` holds only reading errors, so one of them is enough to refuse.
        // Messages added later are warnings about stored entries and do not stop the import.
        refused = !messages.isEmpty();
        if (!refused) {
            std::unique_ptr<kelmirad::Progress> progress = kelmirad::interaction().startProgress(QStringLiteral("Daten werden importiert"), int(entries.size()));
            kelmirad::Transaction unit(xQuery.database());
            try {
                // Loaded completely before the loop, because Save reruns the same query object for
                // each line.
                QHash<qint64, IEmpfaengerDefaultDataPtr> stored = LoadAll();
                for (int n = 1; n <= entries.size(); ++n) {
                    const TImportLine &line = entries[n - 1];
                    if (progress) {
                        progress->setText(QStringLiteral("Import Datensatz ") + QString::number(n));
                        progress->setValue(n);
                    }
                    // This is the object held in `stored`, not a copy: the setters below change it
                    // there, so a later line for the same person starts from this line's values.
                    IEmpfaengerDefaultDataPtr entry = stored.value(line.person);
                    const bool exists = entry != nullptr;
                    // With `importNew` alone, a new person listed twice is stored from the first
                    // line; the second finds the entry present and is skipped.
                    if ((exists && !updateExisting) || (!exists && !importNew))
                        continue;
                    // Must be taken before the setters run, since they change the entry in place.
                    const QString previous = exists ? entry->ConvertToString() : QString();
                    if (!exists) {
                        entry = CreateNew();
                        // A person listed twice: the second line updates what the first stored.
                        stored.insert(line.person, entry);
                    }
                    // The flag is set afresh from the columns of this line; stored values the file
                    // does not supply are not checked again.
                    entry->SetFehler(false);
                    entry->SetPersonennummer(line.person);
                    const QString at = QStringLiteral("\r\nFEHLER in Zeile %1 (Pers.Nr.: %2). ").arg(line.number).arg(line.person);
                    if (line.values.contains(QStringLiteral("NAME")))
                        entry->SetBezeichnung(line.values.value(QStringLiteral("NAME")));
                    const struct {
                        const char *column;
                        const char *label;
                        void (IEmpfaengerDefaultData::*set)(const QString &);
                    } addresses[] = {{"EMAILAN", "An", &IEmpfaengerDefaultData::SetEMailAn},
                                     {"EMAILCC", "CC", &IEmpfaengerDefaultData::SetEMailCC},
                                     {"EMAILBCC", "BCC", &IEmpfaengerDefaultData::SetEMailBCC}};
                    for (const auto &a : addresses) {
                        const QString column = QString::fromLatin1(a.column);
                        // A missing column keeps the stored address, while a column that is
                        // present but empty clears it.
                        if (!line.values.contains(column))
                            continue;
                        const QString address = line.values.value(column);
                        QString message;
                        if (!address.isEmpty() && !CheckEMailAdress(address, message)) {
                            entry->SetFehler(true);
                            messages += at + QStringLiteral("E-Mail Adresse (%1) ungültig (%2) Meldung: %3").arg(QString::fromLatin1(a.label), address, message);
                        }
                        ((*entry).*a.set)(address);
                    }
                    if (line.values.contains(QStringLiteral("GESPERRT"))) {
                        // Only "ja" and "true", in any case, block the person; other text,
                        // including an empty value, removes the block.
                        const QString blocked = line.values.value(QStringLiteral("GESPERRT"));
                        entry->SetGesperrt(blocked.compare(QLatin1String("ja"), Qt::CaseInsensitive) == 0
                                           || blocked.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
                    }
                    // Unlike the address columns, an empty value here keeps the stored number.
                    // Text such as "12a" stores 0 and flags the entry.
                    const QString adviser = line.values.value(QStringLiteral("BERATERNUMMER"));
                    if (!adviser.isEmpty()) {
                        bool ok = false;
                        const int number = adviser.toInt(&ok);
                        entry->SetBeraternummer(ok ? number : 0);
                        if (!ok) {
                            entry->SetFehler(true);
                            messages += at + QStringLiteral("Beraternummer ungültig (keine gültige Zahl): ") + adviser;
                        }
                    }
                    // A flagged entry is stored as the file has it, but counted apart from the plain ones.
                    if (entry->GetFehler())
                        ++countFlagged;
                    else if (!exists)
                        ++countNew;
                    else if (entry->ConvertToString() != previous)
                        ++countUpdated;
                    else
                        ++countUnchanged;
                    // Unchanged entries are saved too, which renews their ChangeDate, ImportDate
                    // and user.
                    Save(*entry, true);
                }
                // Only reaching this line keeps the rows; an exception in any earlier line skips
                // it and gives up the whole import.
                unit.commit();
            } catch (const std::exception &e) {
                // Nothing of a half-done import stays.
                failed = true;
                failure = QString::fromUtf8(e.what());
            }
        }
    }
    // The counters were raised before the failure, but none of those rows stayed, so the report
    // must show zeros.
    if (refused || failed)
        countNew = countUpdated = countUnchanged = countFlagged = 0;

    if (!readOk)
        report = QStringLiteral("Import fehlgeschlagen!\r\nFehler beim Einlesen der Datei: ") + readError + QStringLiteral("\r\n\r\n");
    else if (refused)
        report = QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!\r\nDie Datei enthält Zeilen, die nicht gelesen werden "
                                "können.\r\n\r\n");
    else if (failed)
        report = QStringLiteral("Import fehlgeschlagen, es wurde nichts gespeichert!\r\nDatenbankfehler: ") + failure + QStringLiteral("\r\n\r\n");
    else
        report = QStringLiteral("Import erfolgreich abgeschlossen!\r\n\r\n");
    report += countLine(QStringLiteral("neue Datensätze"), countNew) + QStringLiteral("\r\n")
              + countLine(QStringLiteral("aktualisierte Datensätze"), countUpdated) + QStringLiteral("\r\n")
              + countLine(QStringLiteral("übersprungene Datensätze (ohne Veränderung)"), countUnchanged);
    if (countFlagged > 0)
        report += QStringLiteral("\r\n") + countLine(QStringLiteral("mit Fehler gespeicherte Datensätze"), countFlagged);
    if (!messages.isEmpty())
        report += QStringLiteral("\r\n\r\nMeldungen:\r\n") + messages;
    report = report.trimmed();
    // Tells only whether the file could be read. A refused file or a database error also returns
    // true, and the caller learns of it from the report.
    return readOk;
}
