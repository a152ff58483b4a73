// The run-start dialog, the run selection and the letter dates, through the scripted dialogs
// that run their logic, on both databases.
#include "clsBriefeHost2.h"
#include "clsVorlage.h"
#include "DocxFixture.h"
#include "RunDialogsFixture.h"
#include "tools.h"
#include "uDatumValues.h"
#include "uRunDialogs.h"
#include "uScriptedRunDialogs.h"

using namespace kelmirad;
using kelmirad::test::RunDialogsTest;

namespace {

// Each test queues steps in dialogs, where a step changes the dialog's fields as a user would and
// then says whether OK is pressed. Calling a dialog method plays the steps against the real
// checks. The outcome is then read from the messages collected in ui, from the run options in
// CentralVar().myExecute, and from the stored settings through storedBoolean and storedString.
class RunDialogs : public RunDialogsTest {
protected:
    void SetUp() override
    {
        RunDialogsTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before the shared options are touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        TExecute &run = CentralVar().myExecute;
        // The first date lies before today() and the other two after it, so loading meets both a
        // remembered date that is outdated and ones that still hold.
        run.Datum1 = QDateTime(QDate(2024, 1, 10), QTime(0, 0));
        run.Datum2 = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
        run.Datum3 = QDateTime(QDate(2024, 8, 1), QTime(0, 0));
    }

    // Gives -1 when the query yields no row, so that a failed query is not taken for an empty
    // table. The table name is pasted into the SQL and must be a plain identifier.
    int hostRows(const QString &table)
    {
        QSqlQuery q = hostDb().exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return q.next() ? q.value(0).toInt() : -1;
    }

    TScriptedRunDialogs dialogs;
};

TEST_P(RunDialogs, TheDatesAreNamedBySettingsAndStartFromTheRememberedDateOnlyWhenItIsLater)
{
    // Only the second date gets a name of its own; the first and third show the fallback, "Datum"
    // and their number.
    ASSERT_EQ(SBIni->xBaseSettings.xdateName2->Write(QStringLiteral("Fristende")), 1);
    // Placed after the inventory was first read, as by another workstation.
    useField(QStringLiteral("Datum1"));
    // Written in capitals on purpose: the field must be recognised as the second date whatever its
    // case.
    useField(QStringLiteral("DATUM2"));

    TDatumValues dates;
    // Loading compares each used date with today(): 10 January is past and becomes today(), 1 July
    // is still ahead and stays. The third is unused, so its 1 August is taken over as it is.
    dates.LoadValues(today());

    struct Expected {
        QString name;
        bool used;
        QDate date;
    };
    const Expected expected[] = {
        {QStringLiteral("Datum 1"), true, today()},              // remembered in the past
        {QStringLiteral("Fristende"), true, QDate(2024, 7, 1)},  // remembered in the future
        {QStringLiteral("Datum 3"), false, QDate(2024, 8, 1)},   // not used: kept as remembered
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(dates.xEntries[size_t(i)].name, expected[i].name);
        EXPECT_EQ(dates.xEntries[size_t(i)].used, expected[i].used);
        EXPECT_EQ(dates.xEntries[size_t(i)].date, expected[i].date);
    }
}

TEST_P(RunDialogs, AChangedTemplateIsInventoriedBeforeTheDatesAreShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(SBIni->xBaseSettings.xFolderVorlage->Write(folder.path()), 1);
    ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    // The template is registered as active, but the test adds no field row for it. That the second
    // date counts as used has to come from the {Datum2} placeholder in the document.
    db().exec(QStringLiteral("INSERT INTO Vorlage (Vorlagenr, Vorlagename, Aktiv, Brieftyp) VALUES (1, 'FRIST', ?, 'E')"), {true});
    // The file name is the template name plus the extension set above: FRIST and .docx.
    ASSERT_NO_THROW(test::DocxFixture()
                        .body(QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Bitte bis {Datum2}</w:t></w:r></w:p>"))
                        .save(folder.filePath(QStringLiteral("FRIST.docx"))));
    // The catalogue is read when the classes are made, as at start-up.
    vorlageFeld.reset();
    feld = std::make_unique<TFeld>(data->QueryFeld);
    vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
    // The fixture's unique_ptr keeps ownership and the global gets the bare address, which must be
    // set again because the object is a new one.
    VorlageFeld = vorlageFeld.get();
    TVorlage vorlage(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
    cVorlage = &vorlage;

    TDatumValues dates;
    dates.LoadValues(today());
    // The global points at a local object, so it is cleared before that object goes out of scope
    // and leaves a dangling pointer to later tests.
    cVorlage = nullptr;
    EXPECT_FALSE(dates.xEntries[0].used);
    EXPECT_TRUE(dates.xEntries[1].used) << "the new template's date counts";
    EXPECT_FALSE(dates.xEntries[2].used);
}

TEST_P(RunDialogs, ATemplateTheHostRowsNameForTheFirstTimeIsInventoriedBeforeTheDatesAreShown)
{
    // The first run of a tenant: no template is registered yet, the host rows name one.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(SBIni->xBaseSettings.xFolderVorlage->Write(folder.path()), 1);
    ASSERT_EQ(SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx")), 1);
    ASSERT_NO_THROW(test::DocxFixture()
                        .body(QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">Bis {Datum2}, sonst nach {Datum3}</w:t></w:r></w:p>"))
                        .save(folder.filePath(QStringLiteral("ERSTBRIEF.docx"))));
    // The host row spells the name in mixed case with a trailing blank, while the file is
    // ERSTBRIEF.docx. The two meet only if the name is trimmed and put in capitals.
    hostDb().exec(QStringLiteral("INSERT INTO %1 (BRIEF_NAME) VALUES ('Erstbrief ')").arg(CentralVar().TableNameEinzel));
    feld = std::make_unique<TFeld>(data->QueryFeld);
    vorlageFeld = std::make_unique<TVorlageFeld>(data->QueryVorlagefeld, *feld);
    VorlageFeld = vorlageFeld.get();
    TVorlage vorlage(data->QueryVorlage, data->QueryDCVorlage, *vorlageFeld);
    cVorlage = &vorlage;
    TclsBriefeHost2 letters(*host);
    // Both globals have to be in place before LoadValues, since the template name comes from the
    // host rows and its fields from the document.
    cBriefeHost2 = &letters;

    TDatumValues dates;
    dates.LoadValues(today());
    // Both globals point at locals of this test and must not outlive them.
    cBriefeHost2 = nullptr;
    cVorlage = nullptr;
    EXPECT_FALSE(dates.xEntries[0].used);
    EXPECT_TRUE(dates.xEntries[1].used);
    EXPECT_TRUE(dates.xEntries[2].used);
    // Exactly one row under the cleaned-up name shows that the template was registered along the
    // way.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM Vorlage WHERE Vorlagename = 'ERSTBRIEF'")).toInt(), 1);
}

TEST_P(RunDialogs, TheDateCheckNamesTheFirstUsedDateThatIsEmpty)
{
    ASSERT_EQ(SBIni->xBaseSettings.xdateName2->Write(QStringLiteral("Fristende")), 1);
    // used decides which fields the templates contain, empty which pickers are cleared after
    // loading. focus is the zero-based index of the date complained about, or -1 when nothing is
    // wrong.
    struct Case {
        const char *label;
        std::array<bool, 3> used;
        std::array<bool, 3> empty;
        int result;
        QString message;
        int focus;
    };
    // In "first before second" dates 1 and 2 are both empty, yet only "Datum 1 fehlt." appears and
    // the focus is 0: the check stops at the first gap. In "unused one is skipped" dates 1 and 3
    // are empty, but only date 2 is used, so the result is 0.
    const Case cases[] = {
        {"all set", {true, true, true}, {false, false, false}, 0, QString(), -1},
        {"second missing", {true, true, false}, {false, true, false}, -1, QStringLiteral("Fristende fehlt."), 1},
        {"first before second", {true, true, true}, {true, true, false}, -1, QStringLiteral("Datum 1 fehlt."), 0},
        {"unused one is skipped", {false, true, false}, {true, false, true}, 0, QString(), -1},
        {"third missing", {false, false, true}, {false, false, true}, -1, QStringLiteral("Datum 3 fehlt."), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Field rows left from the case before would keep their dates marked as used.
        db().exec(QStringLiteral("DELETE FROM VorlageFeld"));
        for (int i = 0; i < 3; ++i)
            if (c.used[size_t(i)])
                useField(QStringLiteral("Datum") + QString::number(i + 1));
        TDatumValues dates;
        dates.LoadValues(today());
        // The pickers are cleared after LoadValues, because loading would put a date back into
        // them.
        for (int i = 0; i < 3; ++i)
            if (c.empty[size_t(i)])
                dates.xEntries[size_t(i)].date = QDate();
        ui.clear();
        EXPECT_EQ(dates.CheckValues(), c.result);
        EXPECT_EQ(dates.xFocus, c.focus);
        EXPECT_EQ(ui.texts(QStringLiteral("error")), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_P(RunDialogs, StoringWritesAllThreeDatesAndAnEmptyPickerAsNotSet)
{
    useField(QStringLiteral("Datum1"));
    TDatumValues dates;
    dates.LoadValues(today());
    dates.xEntries[0].date = QDate(2024, 6, 20);
    dates.xEntries[2].date = QDate();
    // Storing makes no check and does not ask whether a date is used. Date 1 takes the edited 20
    // June, date 2 keeps the loaded 1 July though no template uses it, and the invalid QDate of
    // date 3 becomes DateNotSet().
    dates.StoreValues();
    const TExecute &run = CentralVar().myExecute;
    EXPECT_EQ(run.Datum1, QDateTime(QDate(2024, 6, 20), QTime(0, 0)));
    EXPECT_EQ(run.Datum2, QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
    EXPECT_EQ(run.Datum3, DateNotSet());
}

TEST_P(RunDialogs, TheLetterBoxesFollowTheHostRows)
{
    struct Case {
        int einzel;
        int sammel;
    };
    for (const Case c : {Case{5, 3}, Case{4, 0}, Case{0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.einzel << " single, " << c.sammel << " collective");
        // Both tables are emptied for each case, otherwise the 0 in {4, 0} would still find the
        // collective rows of {5, 3}.
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Einzelbrief_T"));
        hostDb().exec(QStringLiteral("DELETE FROM ZOZ18Sammelbrief_T"));
        deliver(c.einzel, c.sammel);
        const int einzelRows = hostRows(QStringLiteral("ZOZ18Einzelbrief_T"));
        const int sammelRows = hostRows(QStringLiteral("ZOZ18Sammelbrief_T"));
        // The counts handed to deliver are compared with the table rows only as zero or not zero;
        // the exact row numbers for the dialog are read back from the tables.
        ASSERT_EQ(einzelRows > 0, c.einzel > 0);
        ASSERT_EQ(sammelRows > 0, c.sammel > 0);

        // With no step queued the dialog counts as cancelled, but lastTransfer still keeps it as
        // it was shown, and that is what the checks below look at.
        EXPECT_FALSE(dialogs.ExecuteTransfer(TExecuteTransfer::mTransfer, false)) << "no step: cancelled";
        const TExecuteTransfer &shown = dialogs.lastTransfer;
        EXPECT_EQ(shown.xCnEinzel, einzelRows);
        EXPECT_EQ(shown.xCnSammel, sammelRows);
        EXPECT_EQ(shown.CheckBoxEinzel.checked, c.einzel > 0);
        EXPECT_EQ(shown.CheckBoxEinzel.enabled, c.einzel > 0);
        EXPECT_EQ(shown.CheckBoxSammel.checked, c.sammel > 0);
        EXPECT_EQ(shown.CheckBoxSammel.enabled, c.sammel > 0);
    }
}

TEST_P(RunDialogs, ThePrintDialogOffersTheRunsPrinterElseTheDefaultQueue)
{
    printerList.names = {QStringLiteral("Laser-2OG"), QStringLiteral("PDF")};
    // The stored "laser-2og" matches the installed "Laser-2OG" without regard to case, and the
    // installed spelling is offered. A stored printer missing from the list gives way to the
    // default queue, and without a default the box stays empty.
    const struct {
        const char *label;
        QString stored;
        QString defaultQueue;
        QString offered;
    } cases[] = {
        {"the run's printer first", QStringLiteral("laser-2og"), QStringLiteral("PDF"), QStringLiteral("Laser-2OG")},
        {"a fresh machine: the default queue", QString(), QStringLiteral("pdf"), QStringLiteral("PDF")},
        {"a printer that went: the default queue", QStringLiteral("Entfernt"), QStringLiteral("PDF"), QStringLiteral("PDF")},
        {"no default queue", QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        CentralVar().myExecute.printer1 = c.stored;
        printerList.defaultName = c.defaultQueue;
        // This marker differs from every expected value, the empty one included, so a step that
        // was never played cannot pass as an empty box.
        QString offered = QStringLiteral("nicht gezeigt");
        // The step only looks: it copies the preselected printer out and then cancels, so no
        // options are taken over between cases.
        dialogs.pushTransfer({[&offered](TExecuteTransfer &d) { offered = d.ComboBoxPrinter1; }, false});
        dialogs.ExecuteTransfer(TExecuteTransfer::mPrint, false);
        EXPECT_EQ(offered, c.offered);
        // The dialog and the free function must agree on the same choice.
        EXPECT_EQ(PreselectedPrinter(printerList.names), c.offered);
    }
}

TEST_P(RunDialogs, ALetterRunTakesItsOptionsOverAndWritesThemAll)
{
    deliver(5, 3);
    useField(QStringLiteral("Datum1"));
    printerList.names = {QStringLiteral("Laser-2OG"), QStringLiteral("Tinte")};
    TExecute &run = CentralVar().myExecute;
    run.printer1 = QStringLiteral("laser-2og");   // stored with another case
    run.printer2 = QStringLiteral("Entfernt");     // no longer installed
    run.doDBCompress = false;

    // The expectations see the dialog as it opens, before the assignments that stand for the
    // user's input. The second printer box is empty because "Entfernt" is not in the printer list.
    // The closing true presses OK.
    dialogs.pushTransfer({[](TExecuteTransfer &d) {
                              EXPECT_EQ(d.xCaption, QStringLiteral("Datenübernahme"));
                              EXPECT_EQ(d.xHelpContext, 51000);
                              EXPECT_TRUE(d.xUebernahmeVisible);
                              EXPECT_FALSE(d.xDruckenVisible);
                              EXPECT_FALSE(d.cbDBCompress.checked);
                              EXPECT_EQ(d.ComboBoxPrinter1, QStringLiteral("Laser-2OG"));
                              EXPECT_EQ(d.ComboBoxPrinter2, QString());
                              // The box starts ticked because deliver put collective rows on the
                              // host, so unticking it proves that the user's choice wins over the
                              // preset.
                              d.CheckBoxSammel.checked = false;
                              d.cbDBCompress.checked = true;
                              d.edAktionName = QStringLiteral("Juni");
                          },
                          true});
    ASSERT_TRUE(dialogs.ExecuteTransfer(TExecuteTransfer::mTransfer, false));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(run.doEinzel);
    EXPECT_FALSE(run.doSammel);
    EXPECT_TRUE(run.doDBCompress);
    EXPECT_TRUE(run.doPrint1);
    EXPECT_TRUE(run.doPrintBriefe);
    EXPECT_EQ(run.typeprint, 0);
    EXPECT_EQ(run.Aktionname, QStringLiteral("Juni"));
    EXPECT_EQ(run.printer1, QStringLiteral("Laser-2OG"));
    EXPECT_EQ(run.printer2, QStringLiteral("Laser-2OG")) << "an empty second box takes the first printer";
    // The remembered 10 January is past, so the dialog offered today(), and OK stored it at
    // midnight.
    EXPECT_EQ(run.Datum1, QDateTime(today(), QTime(0, 0)));

    // The optional tells a stored false from a value never written, which matters for the unticked
    // collective letters in the next line.
    EXPECT_EQ(storedBoolean(QStringLiteral("xEinzelDruck")), std::optional<bool>(true));
    EXPECT_EQ(storedBoolean(QStringLiteral("xSammelDruck")), std::optional<bool>(false));
    EXPECT_EQ(storedBoolean(QStringLiteral("xDBCompress")), std::optional<bool>(true));
    EXPECT_EQ(storedString(QStringLiteral("xPrinter2")), std::optional<QString>(QStringLiteral("Laser-2OG")));
    // run refers to the live options, so after they are read back from the store it shows whether
    // the date survived the round trip.
    ASSERT_EQ(cRegistry->ExecuteRead(), 1);
    EXPECT_EQ(run.Datum1.date(), today());
}

TEST_P(RunDialogs, AFailedOkKeepsTheDialogOpenAndWritesNothing)
{
    deliver(5, 3);
    useField(QStringLiteral("Datum2"));
    ASSERT_EQ(SBIni->xBaseSettings.xdateName2->Write(QStringLiteral("Fristende")), 1);
    // A copy, not a reference, so that it still holds the old options after the refused attempts.
    const TExecute before = CentralVar().myExecute;

    struct Case {
        const char *label;
        std::function<void(TExecuteTransfer &)> edit;
        QString kind;
        QString message;
    };
    const Case cases[] = {
        {"no letter box",
         [](TExecuteTransfer &d) {
             d.CheckBoxEinzel.checked = false;
             d.CheckBoxSammel.checked = false;
         },
         QStringLiteral("error"), QStringLiteral("Bitte Einzel- oder Sammelbriefe oder beides auswählen.")},
        {"missing date", [](TExecuteTransfer &d) { d.FrameDatumExecute.xEntries[1].date = QDate(); }, QStringLiteral("error"),
         QStringLiteral("Fristende fehlt.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ui.clear();
        // One step with OK: the check refuses it, the dialog stays open, and with no further step
        // it ends as cancelled. The call therefore returns false and gives a single message.
        dialogs.pushTransfer({c.edit, true});
        EXPECT_FALSE(dialogs.ExecuteTransfer(TExecuteTransfer::mTransfer, false));
        EXPECT_EQ(ui.texts(c.kind), QStringList{c.message});
        // Nothing may be written at all, so the value has to be absent and not merely false.
        EXPECT_FALSE(storedBoolean(QStringLiteral("xEinzelDruck")).has_value());
        EXPECT_EQ(CentralVar().myExecute.doEinzel, before.doEinzel);
        EXPECT_EQ(CentralVar().myExecute.Aktionname, before.Aktionname);
    }

    // The user mends the date in the dialog left open, and OK passes.
    ui.clear();
    dialogs.pushTransfer({[](TExecuteTransfer &d) { d.FrameDatumExecute.xEntries[1].date = QDate(); }, true});
    // Both steps belong to the one call below. The first is refused with a message, the second
    // continues in the same dialog with a valid date, so just one error is expected.
    dialogs.pushTransfer({[](TExecuteTransfer &d) { d.FrameDatumExecute.xEntries[1].date = QDate(2024, 6, 30); }, true});
    EXPECT_TRUE(dialogs.ExecuteTransfer(TExecuteTransfer::mTransfer, false));
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Fristende fehlt.")});
    EXPECT_EQ(CentralVar().myExecute.Datum2.date(), QDate(2024, 6, 30));
    EXPECT_EQ(storedBoolean(QStringLiteral("xEinzelDruck")), std::optional<bool>(true));
}

TEST_P(RunDialogs, PrintingSkipsTheDatesNeedsAPrinterAndWritesOnlyThePrintOptions)
{
    deliver(5, 3);
    // Marks date 1 as used. In a letter run the empty date set below would be refused, so passing
    // here shows that printing leaves the check out.
    useField(QStringLiteral("Datum1"));
    printerList.names = {QStringLiteral("Laser-2OG"), QStringLiteral("Tinte")};

    // No printer chosen.
    dialogs.pushTransfer({[](TExecuteTransfer &d) {
                              EXPECT_EQ(d.xCaption, QStringLiteral("Drucken"));
                              EXPECT_EQ(d.xHelpContext, 52300);
                              EXPECT_FALSE(d.xUebernahmeVisible);
                              EXPECT_EQ(d.xActivePage, TExecuteTransfer::pageDrucken);
                              // The letter boxes are locked although deliver supplied rows for
                              // both kinds, so it is the print mode that decides here and not the
                              // host rows.
                              EXPECT_FALSE(d.CheckBoxEinzel.enabled);
                              EXPECT_FALSE(d.CheckBoxSammel.enabled);
                              EXPECT_FALSE(d.cbDBCompress.enabled);
                              // The extra parentheses are needed: the macro would otherwise split
                              // its arguments at the comma inside the braces.
                              EXPECT_EQ(d.xPrinters, (QStringList{QStringLiteral("Laser-2OG"), QStringLiteral("Tinte")}));
                              d.FrameDatumExecute.xEntries[0].date = QDate();   // not checked when printing
                          },
                          true});
    // Then the second printer only, which is not enough, then the first.
    dialogs.pushTransfer({[](TExecuteTransfer &d) { d.ComboBoxPrinter2 = QStringLiteral("Tinte"); }, true});
    dialogs.pushTransfer({[](TExecuteTransfer &d) {
                              d.ComboBoxPrinter1 = QStringLiteral("Laser-2OG");
                              d.CheckBoxPrintAnhang.checked = true;
                          },
                          true});
    // One call plays all three steps. The first has no printer and the second only printer 2, so
    // both are refused; the third adds printer 1 and passes. That makes exactly two messages.
    ASSERT_TRUE(dialogs.ExecuteTransfer(TExecuteTransfer::mPrint, false));
    const QString noPrinter = QStringLiteral("Es muss ein gültiger Drucker für den Ausdruck ausgewählt werden.");
    EXPECT_EQ(ui.texts(QStringLiteral("information")), (QStringList{noPrinter, noPrinter}));
    EXPECT_TRUE(ui.texts(QStringLiteral("error")).isEmpty());

    const TExecute &run = CentralVar().myExecute;
    EXPECT_EQ(run.printer1, QStringLiteral("Laser-2OG"));
    // Set in the second, refused step and still there after the third, because a refused OK keeps
    // the dialog's entries.
    EXPECT_EQ(run.printer2, QStringLiteral("Tinte"));
    EXPECT_EQ(storedString(QStringLiteral("xPrinter1")), std::optional<QString>(QStringLiteral("Laser-2OG")));
    EXPECT_EQ(storedBoolean(QStringLiteral("xPrintAnhang")), std::optional<bool>(true));
    EXPECT_FALSE(storedBoolean(QStringLiteral("xEinzelDruck")).has_value()) << "printing writes the short set";
    EXPECT_EQ(run.Datum1, DateNotSet()) << "the dates are stored unchecked";
}

TEST_P(RunDialogs, TheSummarySheetIsOfferedOnlyWhenTheCallerCanPrintIt)
{
    printerList.names = {QStringLiteral("Laser")};
    struct Case {
        bool can;
        bool stored;
        bool shownChecked;
        bool ticked;           // the user's tick before OK
        bool storedAfter;      // the summary-sheet option afterwards
    };
    // With can false the box is shown unticked and locked, yet the stored true survives. With can
    // true the box starts from the stored option, and the user's tick replaces it: true unticked
    // becomes false, false ticked becomes true.
    const Case cases[] = {
        {false, true, false, false, true},   // not offered: the stored option stays
        {true, true, true, false, false},
        {true, false, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "can " << c.can << ", stored " << c.stored);
        CentralVar().myExecute.doPrintSummenplattAktion = c.stored;
        const bool ticked = c.ticked;
        dialogs.pushTransfer({[&c, ticked](TExecuteTransfer &d) {
                                  EXPECT_EQ(d.cbPrintEinlieferungsschein.checked, c.shownChecked);
                                  EXPECT_EQ(d.cbPrintEinlieferungsschein.enabled, c.can);
                                  EXPECT_TRUE(d.cbPrintBriefe.checked);
                                  d.ComboBoxPrinter1 = QStringLiteral("Laser");
                                  // A user cannot change a locked box, so the step leaves it alone
                                  // as well.
                                  if (d.cbPrintEinlieferungsschein.enabled)
                                      d.cbPrintEinlieferungsschein.checked = ticked;
                              },
                              true});
        ASSERT_TRUE(dialogs.ExecuteTransfer(TExecuteTransfer::mPrint, c.can));
        EXPECT_EQ(CentralVar().myExecute.doPrintSummenplattAktion, c.storedAfter);
        // The flag for this run needs both the caller's ability and the tick, so in the first case
        // it is false even though the stored option stays true.
        EXPECT_EQ(CentralVar().myExecute.doPrintEinlieferschein, c.can && c.ticked);
    }
}

TEST_P(RunDialogs, TheRunListShowsFinishedOrUnfinishedRunsNewestFirst)
{
    // The last argument marks a run as unfinished. Run 10 has a name made only of blanks, which
    // must be listed like no name at all.
    insertRun(7, QDate(2024, 3, 5), QString(), false);
    insertRun(8, QDate(2024, 4, 2), QStringLiteral("Herbst"), false);
    insertRun(9, QDate(2024, 5, 1), QStringLiteral("Abgebrochen"), true);
    insertRun(10, QDate(2024, 5, 20), QStringLiteral("   "), false);
    insertLetters(7, 12);
    insertLetters(9, 3);

    TSelectAktion list;
    list.Fill();
    EXPECT_EQ(list.xItems, (QStringList{QStringLiteral("10 - 20.05.2024 (0 Briefe)"), QStringLiteral("8 - 02.04.2024 Herbst (0 Briefe)"),
                                        QStringLiteral("7 - 05.03.2024 (12 Briefe)")}));
    // The numbers run parallel to the texts: the same index means the same run in both lists.
    EXPECT_EQ(list.xAktionsnr, (QList<int>{10, 8, 7}));

    // The switch is set before Fill, which builds both lists anew; nothing of the finished runs
    // may remain.
    list.cbOnlyFehler = true;
    list.Fill();
    EXPECT_EQ(list.xItems, QStringList{QStringLiteral("9 - 01.05.2024 Abgebrochen (3 Briefe)")});
    EXPECT_EQ(list.xAktionsnr, QList<int>{9});

    // A run added meanwhile by another workstation shows on the next filling.
    insertRun(11, QDate(2024, 6, 1), QString(), true);
    insertLetters(11, 2);
    list.Fill();
    // Run 11 is unfinished and therefore passes the switch that is still set, ahead of the older
    // run 9.
    EXPECT_EQ(list.xAktionsnr, (QList<int>{11, 9}));
    EXPECT_EQ(list.xItems.first(), QStringLiteral("11 - 01.06.2024 (2 Briefe)"));
}

TEST_P(RunDialogs, TheChosenRunsComeBackInListOrder)
{
    // Runs 1 to 3 are finished and run 4 is not, each a day later than the one before.
    for (int run = 1; run <= 4; ++run)
        insertRun(run, QDate(2024, 1, run), QString(), run == 4);

    struct Case {
        const char *label;
        QList<int> runs;
        bool onlyFehler;
        QList<int> result;
        bool message;
    };
    // Asking for 1 and 3 returns 3 and 1, since the result follows the list, newest first, and not
    // the order of selection. Run 4 can be picked only with the switch for unfinished runs;
    // without it nothing is selected and the message appears.
    const Case cases[] = {
        {"two, asked in another order", {1, 3}, false, {3, 1}, false},
        {"one unfinished", {4}, true, {4}, false},
        {"none", {}, false, {}, true},
        {"an unfinished one is not in the finished list", {4}, false, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ui.clear();
        dialogs.pushSelectRuns(c.runs, c.onlyFehler);
        // An empty selection is refused, and with no step left the dialog ends as cancelled, which
        // also returns an empty list.
        EXPECT_EQ(dialogs.SelectAktion(QStringLiteral("Zu löschende Aktionen wählen")), c.result);
        EXPECT_EQ(dialogs.asked.last().text, QStringLiteral("Zu löschende Aktionen wählen"));
        EXPECT_EQ(ui.texts(QStringLiteral("error")),
                  c.message ? QStringList{QStringLiteral("Bitte einen oder mehrere Einträge auswählen.")} : QStringList());
    }
}

TEST_P(RunDialogs, RegenerationDatesAreStoredOnlyWhenEveryUsedDateIsSet)
{
    useField(QStringLiteral("Datum3"));
    // OK with the used date cleared is refused, and no further step follows. The remembered 1
    // August must still be in the options, so nothing is stored before the check has passed.
    dialogs.pushRegenerate({[](TDatumValues &d) { d.xEntries[2].date = QDate(); }, true});
    EXPECT_FALSE(dialogs.DatumRegenerate());
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Datum 3 fehlt.")});
    EXPECT_EQ(CentralVar().myExecute.Datum3.date(), QDate(2024, 8, 1));

    dialogs.pushRegenerate({[](TDatumValues &d) { d.xEntries[2].date = QDate(2024, 9, 9); }, true});
    EXPECT_TRUE(dialogs.DatumRegenerate());
    EXPECT_EQ(CentralVar().myExecute.Datum3.date(), QDate(2024, 9, 9));
}

TEST_P(RunDialogs, APrinterChoiceMustNameAPrinterAndBecomesPrinterOne)
{
    CentralVar().myExecute.printer1 = QStringLiteral("Alt");
    // Only blanks: refused with the message, after which the same call goes on to the second
    // printer.
    dialogs.pushPrinter(QStringLiteral("  "));
    dialogs.pushPrinter(QStringLiteral("Etage2-Laser"));
    EXPECT_EQ(dialogs.Druckerauswahl(), QStringLiteral("Etage2-Laser")) << "a blank choice keeps the dialog open";
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Für den Ausdruck muss ein gültiger Drucker ausgewählt werden.")});
    EXPECT_EQ(CentralVar().myExecute.printer1, QStringLiteral("Etage2-Laser"));

    dialogs.pushPrinter(QStringLiteral(""));
    EXPECT_EQ(dialogs.Druckerauswahl(), std::nullopt) << "no step left after the refusal: cancelled";
    // nullopt stands for cancelling, as opposed to an empty name confirmed with OK. In both cases
    // printer1 keeps the last valid choice.
    dialogs.pushPrinter(std::nullopt);
    EXPECT_EQ(dialogs.Druckerauswahl(), std::nullopt);
    EXPECT_EQ(CentralVar().myExecute.printer1, QStringLiteral("Etage2-Laser"));
}

// GoogleTest runs TEST_P cases only for a suite that is instantiated, so the name here must be
// that of the fixture. It comes last, after all the tests it covers.
KELMIRAD_BACKENDS(RunDialogs);

} // namespace
