#pragma once

#include "clsEmpfaengerDefault.h"
#include "clsSperrPerson.h"

#include <QList>
#include <QStringList>
#include <QVariant>

namespace kelmirad {
class Database;
}

// The filter row of a list: a value passes when it contains the filter text, case ignored, "*"
// standing for any characters; an empty filter passes everything.
namespace TListFilter {
bool Matches(const QString &value, const QString &filter);
// The rows (their cells as shown) that pass the filters of every column, by index.
QList<int> Visible(const QList<QStringList> &rows, const QStringList &filters);
// "n Datensätze", or "n von m Datensätze" while the filter hides rows.
QString CountText(int shown, int total);
} // namespace TListFilter

// The logic of "Person sperren (Datenschutz)" (table SperrPerson). Messages go through the
// program's interaction; database failures are told in German and change nothing.
class TSperrPersonList {
public:
    struct TRow {
        int id = 0;
        QString bezeichnung;
        qint64 personennummer = 0;
    };

    TSperrPersonList(kelmirad::Database &db, ISperrPerson &service) : m_db(db), m_service(service) {}

    static const QStringList &Captions();
    QList<TRow> Rows();
    static QStringList Cells(const TRow &row);
    // The editor's check at "Speichern": the number, or false after the message.
    static bool CheckNumber(const QString &text, qint64 &number);
    // Replaces the entry opened with `opened` by the new one (anonymised on arrival), in one unit.
    bool Store(qint64 opened, qint64 number, const QString &bezeichnung);
    // Asks first; without a row "Kein Datensatz ausgewählt.".
    bool Delete(const TRow *row);

private:
    kelmirad::Database &m_db;
    ISperrPerson &m_service;
};

// The logic of "Freigabe Mailversand" (table EmpfaengerDefault).
class TEmpfaengerDefaultList {
public:
    enum TColumn { cPersonennummer, cName, cBeraternummer, cAn, cCC, cBCC, cGesperrt, cBenutzer, cImportDate, cChangeDate, cFehler };
    struct TRow {
        int id = 0;
        QStringList cells; // as shown, by TColumn
    };

    TEmpfaengerDefaultList(kelmirad::Database &db, IEmpfaengerDefault &service) : m_db(db), m_service(service) {}

    static const QStringList &Captions();
    QList<TRow> Rows();

    // The editor's checks at "Speichern", in order; false after the message or a No.
    bool CheckEdit(qint64 opened, const QString &personennummer, const QString &beraternummer, const QStringList &addresses);
    // Stores the entry opened from the row `id` with the number `opened` (0 and 0 for a new one):
    // in that row when the number stayed, else the row goes and the entry of the new number takes
    // the data; one unit.
    bool Store(int id, qint64 opened, const IEmpfaengerDefaultData &data);
    // Asks first; over 10 entries under a progress window. True when deleted.
    bool Delete(const QList<TRow> &selected);
    // The shown columns and rows as ";"-separated Windows-1252 text with the captions in the first
    // line ("EMailAn", "EMailCC", "EMailBCC" for the addresses), values made safe for the import.
    static QByteArray ExportText(const QList<TRow> &rows, const QList<int> &columns);
    // Writes the export and tells the result.
    static bool Export(const QString &file, const QList<TRow> &rows, const QList<int> &columns);
    // The import dialog's checks: false after the message.
    static bool CheckImport(const QString &file, bool importNew, bool updateExisting);

private:
    kelmirad::Database &m_db;
    IEmpfaengerDefault &m_service;
};
