#pragma once

#include "Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace kelmirad {

// One row of a host table: column names with their values, in the order they were set.
class HostRow {
public:
    void set(const QString &column, const QVariant &value);
    // Looked up without regard to case; an invalid value when the row has no such column.
    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    const QStringList &columns() const { return m_columns; }
    const QVariantList &values() const { return m_values; }

private:
    QStringList m_columns;
    QVariantList m_values;
    QHash<QString, int> m_index;
};

// A branch of the bank as the host delivers it with every letter row.
struct HostBranch {
    int gst = 0;
    QString nameLong;
    QString nameShort;
    QString street;
    QString houseNumber;
    QString postcode;
    QString city;
    QString phone;
    QString fax;
    QString mail;
};

// An adviser or clerk of the bank with the master data of the host's Ber_ and SB_ columns.
struct HostAdviser {
    int gst = 0;
    int sc = 0;
    int bp = 0;
    QString salutation;
    QString title;
    QString firstName;
    QString name;
    QString department;
    QString serviceCentre;
    QString phone;
    QString fax;
    QString mail;
    QString function;
};

// The name of the recipient of a row that is no letter.
inline constexpr const char *MarkerRowName = "Beispiel ohne Brief";

struct HostDataOptions {
    quint32 seed = 1;
    // Rows of both letter tables together; this share of them goes to collective letters.
    int rows = 60;
    double collectiveShare = 1.0 / 3.0;
    int minCustomers = 2;          // per collective letter
    int maxCustomers = 8;
    int minPapers = 0;             // per customer
    int maxPapers = 6;
    double markerShare = 0.03;     // rows with the host marker as address key (no letter)
    double ownCustomerShare = 0.25;    // single letters to somebody else than the customer
    double blankColonShare = 0.2;      // paper rows with the person key in blank-and-colon form
    double paddedShare = 0.1;          // paper rows whose letter name and key carry trailing blanks
    double currentShare = 0.2;         // paper rows flagged "J"
    double repeatedCurrentShare = 0.1; // papers delivered a second time with "J"
    double currentWordShare = 0.05;    // key dates delivered as the word "aktuell"
    QDate letterDate{2024, 6, 3};
    QString kundePrefix = QStringLiteral("§18_");
    QString tableEinzel = QStringLiteral("ZOZ18Einzelbrief_T");
    QString tableSammel = QStringLiteral("ZOZ18Sammelbrief_T");
    QString tableUnterlagen = QStringLiteral("Brief_Unterlagen_T");
    QStringList singleTemplates = {QStringLiteral("EINZELBRIEF")};
    QStringList collectiveTemplates = {QStringLiteral("SAMMELBRIEF")};
    // The units the letters are spread over; clerks have service centre 0.
    QList<HostBranch> branches;
    QList<HostAdviser> advisers;
    QList<HostAdviser> clerks;

    HostDataOptions();
};

struct HostData {
    QList<HostRow> einzel;
    QList<HostRow> sammel;
    QList<HostRow> unterlagen;
    // The letters the rows make: one per single row and one per collective group, rows that are
    // no letter aside.
    int letters = 0;
};

// Realistic host deliveries for tests and benchmarks: German names and addresses, single and
// collective letters with their customers and required papers, rows that are no letter, person
// keys in both of the host's forms. The same options always give the same rows.
class HostDataGenerator {
public:
    explicit HostDataGenerator(HostDataOptions options = {});

    const HostDataOptions &options() const { return m_options; }
    HostData generate() const;
    // Appends the rows to the options' tables in one unit of work, every value bound. Throws
    // DatabaseError naming a table or column the database lacks.
    void write(Database &db, const HostData &data) const;

private:
    HostDataOptions m_options;
};

} // namespace kelmirad
