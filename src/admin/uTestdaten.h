#pragma once

#include <QString>
#include <QStringList>

namespace kelmirad {
class Database;
}

// One customer of a demo letter: the six customer fields and papers 1 to 4 with their key dates.
struct TTestdatenKunde {
    QStringList fields = QStringList(6, QString());   // in the order of TTestdaten::CustomerColumns()
    QStringList unterlagen = QStringList(4, QString());
    QStringList stichtage = QStringList(4, QString());
};

// What the test-data editor shows and writes back.
struct TTestdatenValues {
    QStringList empfaenger = QStringList(13, QString());   // in the order of TTestdaten::RecipientColumns()
    QString berOe;   // adviser key "GGG SS BB"
    QString sbOe;    // clerk key
    QString vorlageEinzel;
    QString vorlageSammel;
    bool abweichenderKunde = false;
    TTestdatenKunde einzel;
    TTestdatenKunde kunde1;
    TTestdatenKunde kunde2;
};

// The demo host letters of a test run (ZOZ18EinzelbriefDemo, ZOZ18SammelbriefDemo in the order of
// their ID): read for the editor, written back as one unit. The customer columns are written under
// "K18_", which the editor reads, and under the host's customer prefix, by which the test run copies
// them into the host tables.
class TTestdaten {
public:
    static const QString EinzelTable;
    static const QString SammelTable;
    static const QString CustomerPrefix;
    static const QString KundeEinzel;
    static const QString Kunde1;
    static const QString Kunde2;

    static const QStringList &RecipientColumns();
    // Without prefix: "KUNDE_ANREDE" ... "KUNDE_PERSONEN_NR".
    static const QStringList &CustomerColumns();

    explicit TTestdaten(kelmirad::Database &db);

    // The first single letter and the first two collective letters; what a missing row would
    // hold stays empty. Throws DatabaseError.
    TTestdatenValues Read() const;
    // Writes the values (adviser units always, clerk units only with the clerk module) into the
    // first single and the first three collective letters, all or nothing. 1 written; -1 when a
    // demo table holds too few rows or the database refuses: the message shown, nothing written.
    int Write(const TTestdatenValues &values, bool withClerk);

    // The active templates, the catalogue's paper texts and the advisers and clerks as
    // "GGG SS BB Name, Vorname", each in the order of its table.
    static QStringList Vorlagen();
    static QStringList Unterlagen();
    static QStringList Berater();

    // Whether the run needs the demo advisers: a unit of branch 995 is chosen.
    static bool NeedsTestdaten(const QString &berOe, const QString &sbOe, bool withClerk);

private:
    kelmirad::Database &m_db;
};
