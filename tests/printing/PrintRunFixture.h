#pragma once

#include "ListRunFixture.h"
#include "ScriptedPrintProgress.h"
#include "TextLayout.h"
#include "uDCNode.h"

#include <QMap>
#include <memory>

namespace kelmirad::test {

// The small run of the lists (letters to Krüger and the tax office under adviser 101 01 01, to
// Özkan under 205 01 01) ready to print: every letter has its Word file and a newer PDF file of
// its own in the run folder, the shipped separator sheets lie in the template folder, printers
// "Drucker-1" and "Drucker-2" record the jobs, the stand-in layout writes the text of what it
// lays out, and a scripted print progress is registered.
class PrintRunTest : public ListRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The run's tree as the data center groups it: run, advisers, letters, with the letters'
    // printed and blocked flags from the database.
    std::unique_ptr<TDCMemoryNode> tree();
    // The jobs so far as "printer|title".
    QStringList jobs() const;
    // A job's bytes as text.
    QString jobText(int index) const;
    // The letter of a recipient's surname.
    int letterOf(const QString &name) const { return letterIds.value(name); }
    QString letterFile(const QString &name) const;
    // Registers a new scripted print progress.
    void freshProgress();
    // Runs the print over the tree's root as the data center does; the printed letters.
    int printTree(TDCMemoryNode &root, bool printall, bool *goOn = nullptr);

    QMap<QString, int> letterIds;
    TextLayout::Counters layoutCounters;
    TextLayout *layout = nullptr;
    std::shared_ptr<ScriptedPrintProgress> progress;
};

} // namespace kelmirad::test
