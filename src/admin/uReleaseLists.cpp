/*
 * Holds the rules behind two list windows: filtering and counting rows, reading them from their
 * tables, and checking, storing, deleting and exporting entries. Rows are read with plain SELECTs
 * on the database, while changes go through the service objects. Store repeats none of the checks
 * made by CheckNumber or CheckEdit, so these have to run before it. Changes of several steps share
 * one Transaction that is committed last, and a DatabaseError ends as a message and false. Cells,
 * captions and export columns are linked by position alone, so their orders must stay alike.
 */
#include "uReleaseLists.h"

#include "Database.h"
#include "DatabaseError.h"
#include "Interaction.h"
#include "uMailUtilities.h"
#include "uUtiString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>

using kelmirad::DatabaseError;

namespace {

const QString NothingSelected = QStringLiteral("Kein Datensatz ausgewählt.");

QString dateText(const QVariant &value)
{
    // A NULL date gives an empty cell.
    return value.isNull() ? QString() : value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

// The question before one entry goes: the name, or the number when there is none.
QString deleteQuestion(const QString &name, const QString &number)
{
    return QStringLiteral("Datensatz \"") + name + QStringLiteral("\" (Personennummer: ") + number + QStringLiteral(") löschen?");
}

// The text promises that nothing was changed, so it fits only where a failed action leaves no part
// of its work committed.
void databaseFailed(const DatabaseError &e)
{
    kelmirad::interaction().error(QStringLiteral("Die Änderung konnte nicht gespeichert werden, es wurde nichts geändert.\n") + e.message());
}

} // namespace

// Without a star this is a plain substring test. With stars it becomes an unanchored regular
// expression, so the filter may still match in the middle of a value: "Me*er" finds "Obermeier".
bool TListFilter::Matches(const QString &value, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    if (!filter.contains(QLatin1Char('*')))
        return value.contains(filter, Qt::CaseInsensitive);
    // The filter "a*b" becomes ".*a.*b". A leading star adds nothing of its own, and a filter of
    // stars alone leaves the pattern empty, which matches any value. The parts are escaped so that
    // "." or "(" stands for itself.
    QString pattern;
    for (const QString &part : filter.split(QLatin1Char('*')))
        pattern += (pattern.isEmpty() && part.isEmpty() ? QString() : QStringLiteral(".*")) + QRegularExpression::escape(part);
    // DotMatchesEverythingOption lets a star also span a line break inside a value.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(value)
        .hasMatch();
}

// A row must pass every filter that is set, and the first miss ends its test. The result holds
// indexes into `rows` in ascending order; with no filter set it holds all of them.
QList<int> TListFilter::Visible(const QList<QStringList> &rows, const QStringList &filters)
{
    QList<int> active;
    for (int c = 0; c < filters.size(); ++c)
        if (!filters[c].isEmpty())
            active << c;
    QList<int> shown;
    shown.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        bool pass = true;
        // value(c) gives an empty text for a missing cell, so a short row is tested as blank
        // instead of being read out of range.
        for (int c : active)
            if (!(pass = Matches(rows[r].value(c), filters[c])))
                break;
        if (pass)
            shown << r;
    }
    return shown;
}

QString TListFilter::CountText(int shown, int total)
{
    // "von" needs the dative, hence the second plural form: "10 Datensätze", but "3 von 10
    // Datensätzen".
    return shown == total ? kelmirad::TUtiString::Counted(total, QStringLiteral("Datensatz"), QStringLiteral("Datensätze"))
                          : QString::number(shown) + QStringLiteral(" von ")
                                + kelmirad::TUtiString::Counted(total, QStringLiteral("Datensatz"), QStringLiteral("Datensätzen"));
}

const QStringList &TSperrPersonList::Captions()
{
    static const QStringList captions = {QStringLiteral("Bezeichnung"), QStringLiteral("Personennummer")};
    return captions;
}

QList<TSperrPersonList::TRow> TSperrPersonList::Rows()
{
    QList<TRow> rows;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, Bezeichnung, Personennummer FROM SperrPerson ORDER BY ID"));
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toLongLong()});
    return rows;
}

QStringList TSperrPersonList::Cells(const TRow &row)
{
    return {row.bezeichnung, QString::number(row.personennummer)};
}

bool TSperrPersonList::CheckNumber(const QString &text, qint64 &number)
{
    if (text.trimmed().isEmpty()) {
        kelmirad::interaction().information(QStringLiteral("Personennummer muss eingegeben werden."));
        return false;
    }
    bool ok = false;
    // The whole trimmed text must be a number: " 42 " gives 42, while "42a" or a value beyond 64
    // bits fails and leaves `number` at 0. A blank text has returned before this and leaves
    // `number` untouched.
    number = text.trimmed().toLongLong(&ok);
    if (!ok) {
        kelmirad::interaction().information(QStringLiteral("Personennummer ist ungültig."));
        return false;
    }
    return true;
}

// Deletes under the old number before saving under the new one, so a changed number leaves no
// second entry behind. If Save throws, the commit is skipped and the deletion does not remain
// either.
bool TSperrPersonList::Store(qint64 opened, qint64 number, const QString &bezeichnung)
{
    try {
        kelmirad::Transaction unit(m_db);
        m_service.DeletePersnummer(opened);
        m_service.Save(number, bezeichnung, saDoAnonymize);
        unit.commit();
        return true;
    } catch (const DatabaseError &e) {
        databaseFailed(e);
        return false;
    }
}

bool TSperrPersonList::Delete(const TRow *row)
{
    // An id of 0, the default of TRow, counts as no selection, like a null row.
    if (!row || row->id <= 0) {
        kelmirad::interaction().information(NothingSelected);
        return false;
    }
    const QString number = QString::number(row->personennummer);
    // An entry without a name is shown by its number in both places of the question.
    if (!kelmirad::interaction().confirm(deleteQuestion(row->bezeichnung.isEmpty() ? number : row->bezeichnung, number)))
        return false;
    try {
        m_service.Delete(row->id);
        return true;
    } catch (const DatabaseError &e) {
        databaseFailed(e);
        return false;
    }
}

const QStringList &TEmpfaengerDefaultList::Captions()
{
    static const QStringList captions = {QStringLiteral("Personennummer"), QStringLiteral("Name"),         QStringLiteral("Beraternummer"),
                                         QStringLiteral("E-Mail (An)"),    QStringLiteral("E-Mail (CC)"),  QStringLiteral("E-Mail (BCC)"),
                                         QStringLiteral("Gesperrt"),       QStringLiteral("geändert von"), QStringLiteral("importiert am"),
                                         QStringLiteral("geändert am"),    QStringLiteral("Fehler")};
    return captions;
}

QList<TEmpfaengerDefaultList::TRow> TEmpfaengerDefaultList::Rows()
{
    QList<TRow> rows;
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ID, Personennummer, Bezeichnung, Beraternummer, EMailAn, EMailCC, EMailBCC, EMailAktiv, "
                                           "Benutzer, ImportDate, ChangeDate, Fehler FROM EmpfaengerDefault ORDER BY ID"));
    const auto flag = [](const QVariant &v) { return v.toBool() ? QStringLiteral("ja") : QStringLiteral("nein"); };
    // The cells must be built in the order of TColumn, because Delete and ExportText pick them by
    // that index. Query column 0 is the ID and stays outside the cells, so cell n comes from query
    // column n + 1.
    while (q.next())
        rows.append({q.value(0).toInt(),
                     {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                      q.value(6).toString(), flag(q.value(7)), q.value(8).toString(), dateText(q.value(9)), dateText(q.value(10)),
                      flag(q.value(11))}});
    return rows;
}

bool TEmpfaengerDefaultList::CheckEdit(qint64 opened, const QString &personennummer, const QString &beraternummer,
                                       const QStringList &addresses)
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    if (personennummer.trimmed().isEmpty()) {
        ui.information(QStringLiteral("Personennummer muss eingegeben werden."));
        return false;
    }
    bool ok = false;
    const qint64 number = personennummer.trimmed().toLongLong(&ok);
    if (!ok) {
        ui.information(QStringLiteral("Personennummer ist ungültig (nur Zahlen erlaubt)."));
        return false;
    }
    // The opened number is exempt, since an entry would otherwise collide with itself. For a new
    // entry `opened` is 0, so a number already in use leads to the question.
    if (number != opened && m_service.LoadByPersonennummer(number)
        && !ui.confirm(QStringLiteral("Personennummer wurde schon verwendet. Soll der entsprechende Datensatz überschrieben werden?")))
        return false;
    // Only `ok` matters here, the value is dropped. A blank number fails as well, because toInt
    // rejects an empty text.
    beraternummer.trimmed().toInt(&ok);
    if (!ok) {
        ui.information(QStringLiteral("Beraternummer ist ungültig (nur Zahlen erlaubt)."));
        return false;
    }
    // The labels pair with the addresses by position. A blank address is accepted, and entries
    // after the third are not looked at.
    static const char *const labels[] = {"E-Mail (An)", "E-Mail (CC)", "E-Mail (BCC)"};
    for (int i = 0; i < addresses.size() && i < 3; ++i) {
        const QString address = addresses[i].trimmed();
        if (!address.isEmpty() && !TMailUtilities::IsMailAdressValid(address)) {
            ui.information(QString::fromUtf8(labels[i]) + QStringLiteral(" ist ungültig: ") + QStringLiteral("Das Format der E-Mail Adresse ist ungültig!"));
            return false;
        }
    }
    return true;
}

bool TEmpfaengerDefaultList::Store(int id, qint64 opened, const IEmpfaengerDefaultData &data)
{
    try {
        kelmirad::Transaction unit(m_db);
        // An unchanged number is stored in place: the row keeps its ID and import date.
        if (id > 0 && data.GetPersonennummer() == opened) {
            m_service.SaveRow(id, data);
            unit.commit();
            return true;
        }
        // With an id the opened row goes by id: row 7 opened with number 100 and stored with 200
        // is deleted, then 200 is saved. Without an id the old entry goes by its number, unless
        // the number stayed the same.
        if (id > 0)
            m_service.Delete(id);
        else if (data.GetPersonennummer() != opened)
            m_service.DeletePersnummer(opened);
        // Runs in the same unit as the deletion, so a failing Save does not cost the old entry.
        m_service.Save(data, false);
        unit.commit();
        return true;
    } catch (const DatabaseError &e) {
        databaseFailed(e);
        return false;
    }
}

// Either all selected rows go or none: a failure at one of them skips the commit for those before
// it.
bool TEmpfaengerDefaultList::Delete(const QList<TRow> &selected)
{
    kelmirad::Interaction &ui = kelmirad::interaction();
    if (selected.isEmpty()) {
        ui.information(NothingSelected);
        return false;
    }
    const int count = int(selected.size());
    const QString question = count == 1 ? deleteQuestion(selected[0].cells.value(cName), selected[0].cells.value(cPersonennummer))
                                        : QStringLiteral("Sollen ") + QString::number(count) + QStringLiteral(" Datensätze gelöscht werden?");
    if (!ui.confirm(question))
        return false;
    // Stays null for up to 10 entries, hence the test in the loop. As a local it is released on
    // success and failure alike.
    std::unique_ptr<kelmirad::Progress> progress;
    if (count > 10)
        progress = ui.startProgress(QStringLiteral("Daten werden gelöscht"), count);
    try {
        kelmirad::Transaction unit(m_db);
        for (int i = 0; i < count; ++i) {
            if (progress) {
                progress->setText(QStringLiteral("Lösche Datensatz ") + QString::number(i + 1) + QStringLiteral(" von ") + QString::number(count)
                                  + QLatin1Char('.'));
                progress->setValue(i + 1);
            }
            m_service.Delete(selected[i].id);
        }
        unit.commit();
        return true;
    } catch (const DatabaseError &e) {
        databaseFailed(e);
        return false;
    }
}

// Header and values walk the same `columns` list, so they stay aligned in whatever order the
// caller gives. Only the three address columns are renamed; the others keep their captions.
QByteArray TEmpfaengerDefaultList::ExportText(const QList<TRow> &rows, const QList<int> &columns)
{
    static const QHash<int, QString> importNames = {{cAn, QStringLiteral("EMailAn")}, {cCC, QStringLiteral("EMailCC")}, {cBCC, QStringLiteral("EMailBCC")}};
    // The import reads one line per entry, so a line break becomes ","; a value with ";" or a
    // quote is quoted so that it comes back whole.
    const auto safe = [](QString value) {
        // The pair goes first; replaced one by one, its two characters would leave two commas.
        value.replace(QStringLiteral("\r\n"), QStringLiteral(","));
        for (const QChar c : {QLatin1Char('\r'), QLatin1Char('\n')})
            value.replace(c, QLatin1Char(','));
        // Quotes inside a quoted value are doubled: a;"b" becomes "a;""b""".
        if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')))
            value = QLatin1Char('"') + value.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        return value;
    };
    QStringList lines;
    QStringList header;
    for (int c : columns)
        header << importNames.value(c, Captions().value(c));
    lines << header.join(QLatin1Char(';'));
    for (const TRow &row : rows) {
        QStringList values;
        for (int c : columns)
            values << safe(row.cells.value(c));
        lines << values.join(QLatin1Char(';'));
    }
    QStringEncoder windows("windows-1252");
    return windows.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

bool TEmpfaengerDefaultList::Export(const QString &file, const QList<TRow> &rows, const QList<int> &columns)
{
    QSaveFile out(file);
    // QSaveFile puts the new file in place only at commit(), so a failed export leaves an earlier
    // file as it was. The chain stops at the first failing step, whose reason errorString() then
    // gives.
    if (!out.open(QIODevice::WriteOnly) || out.write(ExportText(rows, columns)) < 0 || !out.commit()) {
        kelmirad::interaction().information(QStringLiteral("Fehler beim Export. Evtl. ist die Datei gerade geöffnet?\r\n\r\nOriginal Meldung:\r\n")
                                            + out.errorString());
        return false;
    }
    kelmirad::interaction().information(QStringLiteral("CSV Datei erfolgreich erstellt"));
    return true;
}

bool TEmpfaengerDefaultList::CheckImport(const QString &file, bool importNew, bool updateExisting)
{
    if (file.trimmed().isEmpty() || !QFileInfo(file).isFile()) {
        kelmirad::interaction().information(QStringLiteral("Es muss eine gültige Import-Datei ausgewählt werden."));
        return false;
    }
    // With both options off the import could neither add nor change an entry.
    if (!importNew && !updateExisting) {
        kelmirad::interaction().information(QStringLiteral("Es muss mind. eine Checkbox ausgewählt werden."));
        return false;
    }
    return true;
}
