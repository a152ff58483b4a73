// The checks before a run: files, host rows, templates, papers and advisers, their verdict and the
// decision on units without adviser.
#include "LetterBuildingFixture.h"

#include "DocxFixture.h"
#include "ShippedListTemplates.h"
#include "clsPlausi.h"
#include "DocumentSession.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

// Compared word for word with the questions the tests record, so a new wording in the checks has
// to be carried over here.
const QString Redirect = QStringLiteral("Wollen Sie die fehlenden Mitarbeiter zur Nachbearbeitung auf die Default-OEs umleiten?");

// SetUp leaves a state in which the checks find no fault. A test then takes something away or
// writes a host row with an unknown unit, so what lands in the memo, the questions and the error
// counter comes from that one change.
class Plausibility : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp leaves only that function. Without this
        // return the lines below would go on with host tables and folders that may not be set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        CentralVar().myExecute.doEinzel = true;
        CentralVar().myExecute.doSammel = true;
        // Without an office the .dot separator sheets saved below are enough for the file check.
        // MissingFilesAreErrorsEachNamedAndTheChecksGoOn switches this on and is then asked for
        // the .dotx sheets.
        documentSession().setHasOffice(false);
        templates = QDir(folders.filePath(QStringLiteral("Vorlagen")));
        ASSERT_TRUE(templates.mkpath(QStringLiteral(".")));
        // Names in other cases than the program asks for: they are found all the same.
        for (const char *name : {"trennblatt.dot", "TRENNBLATTAKTION.dot", "@@@UnterlagenEinzelEmpf.DOCX", "@@@unterlagenEinzelKunde.docx",
                                 "@@@UnterlagenSammelEmpf.docx", "@@@UnterlagenSammelKunde.docx", "Kredit.docx"})
            ASSERT_NO_THROW(DocxFixture().save(templates.filePath(QLatin1String(name))));
        ASSERT_TRUE(ShippedListTemplates::install(templates.path()));
        ASSERT_TRUE(host->MyOpenAll()) << host->xErrorText.toStdString();
        // Switched on beforehand, so that the tests can tell whether StartPlausi hands the
        // interactive state back at its end.
        error->SetInteractive(true);
        plausi = std::make_unique<TPlausi>();
    }

    // The same row goes into the single and the collective table, so one unknown unit counts as
    // two errors.
    void writeLetter(int gst)
    {
        LetterRow row;
        row.gst = gst;
        writeHost({row.toRow()}, {row.toRow()}, {});
    }
    // Returns the first line with this prefix, or an empty string if no verdict was written. Tests
    // that run the checks more than once have to clear the memo in between, or they read the old
    // verdict.
    QString verdict() const
    {
        for (const QString &line : memo.lines)
            if (line.startsWith(QStringLiteral("Plausibilitätsprüfungen ")))
                return line;
        return QString();
    }

    QDir templates;
    std::unique_ptr<TPlausi> plausi;
};

TEST_P(Plausibility, EverythingPresentGivesAFaultlessVerdict)
{
    writeLetter(101);
    EXPECT_EQ(plausi->StartPlausi(mChained), 1);
    // The whole memo is compared, which fixes the order of the phases. The note on the first use
    // of KREDIT stands before the start of the template phase: the template is inventoried while
    // the host rows are checked.
    EXPECT_EQ(memo.lines, (QStringList{QStringLiteral("Plausi Dateien startet"), QStringLiteral("Plausi Hostdaten startet"),
                                       QStringLiteral("Die Vorlage KREDIT wird zum ersten Mal verwendet und inventarisiert."),
                                       QStringLiteral("Plausi Vorlagen startet"), QStringLiteral("Plausi Unterlagen startet"),
                                       QStringLiteral("Plausi Berater startet"), QStringLiteral("Plausibilitätsprüfungen fehlerfrei beendet.")}));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_TRUE(error->Interactive());
}

TEST_P(Plausibility, MissingFilesAreErrorsEachNamedAndTheChecksGoOn)
{
    writeLetter(101);
    // The name is spelled as SetUp saved it, because removing a file needs the exact case on a
    // case-sensitive file system.
    ASSERT_TRUE(QFile::remove(templates.filePath(QStringLiteral("trennblatt.dot"))));
    ASSERT_TRUE(QFile::remove(templates.filePath(QStringLiteral("@@@UnterlagenSammelKunde.docx"))));
    ASSERT_TRUE(QFile::remove(templates.filePath(QStringLiteral("Reports/PDF SachbearbeiterListeKD.docx"))));
    // The newer separator sheet is asked for where LibreOffice lays the sheets out.
    documentSession().setHasOffice(true);
    // With this sheet present only Trennblatt.dotx is missing of the two, which keeps the expected
    // errors at three.
    ASSERT_NO_THROW(DocxFixture().save(templates.filePath(QStringLiteral("TrennblattAktion.dotx"))));

    EXPECT_EQ(plausi->StartPlausi(mDirect), 1) << "missing files leave the decision to the run";
    QStringList errors;
    for (const QString &line : memo.lines)
        if (line.startsWith(QStringLiteral("FEHLER: ")))
            errors << line;
    EXPECT_EQ(errors, (QStringList{QStringLiteral("FEHLER: Es fehlt die Datei Trennblatt.dotx im Vorlagen-Verzeichnis."),
                                   QStringLiteral("FEHLER: Es fehlt die Datei @@@UnterlagenSammelKunde.docx im Vorlagen-Verzeichnis."),
                                   QStringLiteral("FEHLER: Es fehlt die Datei PDF SachbearbeiterListeKD.docx im Report-Verzeichnis.")}));
    EXPECT_EQ(verdict(), QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."));
    EXPECT_EQ(error->CnError(), 3);
    EXPECT_TRUE(error->Interactive()) << "interactive again after the checks";
    EXPECT_FALSE(QFileInfo::exists(templates.filePath(QStringLiteral("Trennblatt.dotx")))) << "a check creates no file";
}

TEST_P(Plausibility, MissingUnitsDecideByTheSettingTheModeAndTheAnswer)
{
    // Setting 0 stops the run in both modes. Setting 1 goes on without a question in mDirect and
    // asks in mChained: yes gives 1 and takes the two errors back to 0, though the verdict still
    // speaks of errors, and no gives -1 and keeps them. Setting 2 goes on and reports no error.
    const struct {
        int setting;
        TPlausiMode mode;
        std::optional<bool> answer;   // no value: no question expected
        int result;
        QString verdict;
        int errors;
    } cases[] = {
        {0, mDirect, std::nullopt, -1, QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."), 2},
        {0, mChained, std::nullopt, -1, QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."), 2},
        {1, mDirect, std::nullopt, 1, QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."), 2},
        {1, mChained, true, 1, QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."), 0},
        {1, mChained, false, -1, QStringLiteral("Plausibilitätsprüfungen mit Fehlern beendet."), 2},
        {2, mChained, std::nullopt, 1, QStringLiteral("Plausibilitätsprüfungen fehlerfrei beendet."), 0},
    };
    // The unknown adviser in a single and a collective letter: two missing units.
    writeLetter(777);
    // The cases share one set of host rows and one error counter. The counter is not reset here,
    // yet 2 is expected again after 2, so StartPlausi has to begin its count anew.
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("setting %1, mode %2").arg(c.setting).arg(int(c.mode)).toStdString());
        setSetting(ini->xBaseSettings.xMissingAdv, c.setting);
        memo.lines.clear();
        ui.clear();
        if (c.answer)
            ui.pushConfirm(*c.answer);

        EXPECT_EQ(plausi->StartPlausi(c.mode), c.result);
        EXPECT_EQ(verdict(), c.verdict);
        EXPECT_EQ(ui.texts(), c.answer ? QStringList{Redirect} : QStringList());
        EXPECT_EQ(error->CnError(), c.errors) << memoText().toStdString();
        if (c.answer && *c.answer) {
            EXPECT_EQ(error->HighestLevel(), TSBError::sevInfo) << "the missing units were all the errors";
        }
    }
}

KELMIRAD_BACKENDS(Plausibility);

} // namespace
} // namespace kelmirad::test
