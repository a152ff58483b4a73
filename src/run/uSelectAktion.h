#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the run-selection dialog lists and hands back: the runs from the newest backwards, either
// the finished ones or, with cbOnlyFehler, those not finished correctly.
class TSelectAktion {
public:
    // "7 - 05.03.2024 (12 Briefe)", with " " and the name after the date when the run has one.
    static QString EntryText(int aktionsnummer, const QDateTime &datum, const QString &name, int briefe);

    // Reads the runs and their letter counts again and lists them.
    void Fill();
    // OK with the selected entries (indexes into xItems, in any order): false after the message
    // when none is selected; else true with their run numbers in list order in xErgebnis.
    bool OnOk(const QList<int> &selected);

    static constexpr int HelpContext = 50100;
    bool cbOnlyFehler = false;
    QStringList xItems;
    QList<int> xAktionsnr;
    QList<int> xErgebnis;
};
