#pragma once

#include "LetterBuildingFixture.h"
#include "ListRows.h"
#include "Printers.h"

#include <QStringList>

namespace kelmirad::test {

// A small run as the letter building makes it, with the shipped list templates in the template
// folder: two advisers and a clerk; single letters to Krüger (two papers, one of them replaced
// later) and Özkan (another adviser), a collective letter of type "B" to a tax office for two
// customers who both need "Bilanz 2023"; the letter to Krüger was routed from the other adviser.
class ListRunTest : public LetterBuildingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets every list's target format.
    void setTargets(int target);
    QString runFolder() const;
    QStringList filesInRunFolder() const;
    // Text cells of the first sheet, row by row ("A7=…"), with numbers and dates as stored.
    static QStringList sheetCells(const QString &xlsx);

    int kredit = 0;
    int bilanz = 0;
    RecordingPrinters printers;
};

} // namespace kelmirad::test
