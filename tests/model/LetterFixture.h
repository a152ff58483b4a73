#pragma once

#include "Clock.h"
#include "MainDatabaseFixture.h"
#include "clsDokument.h"
#include "clsDokumentKunde.h"
#include "clsDokumentKundeUnterlage.h"
#include "clsIni.h"

#include <QTemporaryDir>
#include <memory>

namespace kelmirad::test {

// A main database with the letter, customer and paper classes installed as the program has
// them, the Word extension ".docx", an archive folder of its own and a clock that stands still.
class LetterTest : public MainDatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A letter of the run with the given recipient, template, adviser and clerk; its number.
    int addLetter(int aktion, const QString &empfPersnr = QStringLiteral("P1"), int vorlage = 1, int berater = 9990101,
                  int sb = 9990102, const QString &empfAdressID = QStringLiteral("A1"));
    // A row written directly, bypassing the classes, for numbering cases.
    void insertLetterRow(int dokumentID, int aktion);
    void insertCustomerRow(int dokumentID, int lnr, const QString &kundePersnr = QStringLiteral("K"));
    void insertPaperRow(int dokumentID, int kundeLnr, int lnr, const QString &text = QStringLiteral("Bilanz"));
    // The value of one column of one letter as the database holds it.
    QVariant letterValue(int dokumentID, const QString &column);
    bool memoHas(const QString &text) const;

    QTemporaryDir archive;
    ManualClock clock{QDateTime(QDate(2024, 3, 5), QTime(9, 30, 15, 250))};
    std::unique_ptr<TSBIni> ini;
    std::unique_ptr<TclsDokument> dokument;
    std::unique_ptr<TclsDokumentKunde> kunde;
    std::unique_ptr<TclsDokumentKundeUnterlage> unterlage;
};

} // namespace kelmirad::test
