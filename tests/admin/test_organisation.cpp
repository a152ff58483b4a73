// The organisation window's logic: the tree, the branch and employee commands with their checks,
// the search, and the employee's signature files.
#include "LetterBuildingFixture.h"

#include "RecordingShell.h"
#include "uOrganisation.h"
#include "uScriptedRunDialogs.h"
#include "uSignatureFiles.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <functional>

namespace kelmirad::test {
namespace {

// The dialogs run their logic on scripted input: each step fills the dialog and presses OK;
// a dialog without a step left is cancelled.
class ScriptedOrganisationDialogs : public IOrganisationDialogs {
public:
    // Both tables are held by reference and handed to the real dialog logic, so they must outlive
    // this object.
    ScriptedOrganisationDialogs(TclsGST &branches, TBerater &employees) : m_branches(branches), m_employees(employees) {}

    // One entry is used up per attempt, so a refused number can be followed by another in the same
    // dialog. The two edit queues below lose one entry per opened dialog instead.
    std::deque<QString> numbers;
    std::deque<std::function<void(TGSTFullRec &)>> branchEdits;
    std::deque<std::function<void(TBeraterFullRec &)>> employeeEdits;
    // Records which dialogs were opened and in what order, including those that are cancelled at
    // once for want of a step.
    QStringList asked;

    bool GSTAddNr(int &gst) override
    {
        asked << QStringLiteral("GSTAddNr");
        TGSTAddNr dialog(m_branches);
        // A refused number is removed by the loop's own step; an accepted one is removed before
        // the return, which skips that step. With "012" and "20" and branch 12 present, the first
        // is refused with a message and the second sets gst to 20.
        for (; !numbers.empty(); numbers.pop_front())
            if (dialog.OnOk(numbers.front()) == TGSTAddNr::TResult::Ok) {
                numbers.pop_front();
                gst = dialog.xResultGST;
                return true;
            }
        return false;
    }
    bool GSTAdd(TGSTFullRec &row, bool isNew) override
    {
        asked << (isNew ? QStringLiteral("GSTAdd neu") : QStringLiteral("GSTAdd"));
        if (branchEdits.empty())
            return false;
        branchEdits.front()(row);
        branchEdits.pop_front();
        return TGSTAdd(m_branches).OnOk(row, isNew);
    }
    bool BeraterAdd(TBeraterFullRec &row) override
    {
        asked << QStringLiteral("BeraterAdd");
        if (employeeEdits.empty())
            return false;
        employeeEdits.front()(row);
        employeeEdits.pop_front();
        // StayOpen is reported as false: the script has one step per dialog, so a refused input
        // ends like a cancelled one. A test of the refusals calls TBeraterAdd directly.
        return TBeraterAdd(m_employees).OnOk(row) == TBeraterAdd::TResult::Ok;
    }

private:
    TclsGST &m_branches;
    TBerater &m_employees;
};

// Starts each case with two branches and four employees of its own, loaded into a TOrganisation
// that works on the real tables but gets its input from two scripts: runDialogs for employee
// numbers, dialogs for the rest.
class Organisation : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The run dialogs are reached through a global pointer to a member of this fixture, so
        // TearDown has to clear it before the object is gone.
        SetRunDialogs(&runDialogs);
        exec(QStringLiteral("DELETE FROM Berater"));
        exec(QStringLiteral("DELETE FROM GST"));
        // Branch 12 is inserted before 5 on purpose: the tree must follow the number, not the
        // order of insertion.
        exec(QStringLiteral("INSERT INTO GST (EMPF_GST, GST_Bezeichnung_lang, GST_Telefon, GST_Fax) VALUES (12, 'Filiale Mitte', '0711 1', "
                            "'0711 2'), (5, 'Filiale Süd', '', '')"));
        // Beraternr is the branch times 10000 plus EMPF_SC times 100 plus EMPF_BP, so 12, 3, 7
        // gives 120307. Maier has a blank first name and is kept on import; the last row belongs
        // to a branch 77 that does not exist.
        exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname, Ber_DoNotRefreshOnImport) "
                            "VALUES (12, 3, 7, 120307, 'Krüger', 'Jürgen', FALSE), (12, 1, 1, 120101, 'Maier', ' ', TRUE), "
                            "(5, 1, 2, 50102, 'Schmidt', 'Anna', FALSE), (77, 1, 1, 770101, 'Ohne', 'Filiale', FALSE)"));
        // The organisation keeps using the dialogs, so they are made first. Being declared first
        // as well, they are also destroyed after it.
        dialogs = std::make_unique<ScriptedOrganisationDialogs>(*gst, *berater);
        organisation = std::make_unique<TOrganisation>(*gst, *berater, *dialogs);
        organisation->Load();
    }
    void TearDown() override
    {
        SetRunDialogs(nullptr);
        LetterBuildingTest::TearDown();
    }
    void exec(const QString &sql) { db().exec(sql); }
    // Flattens the tree into one list in display order, with employees indented by two spaces, so
    // that one comparison checks order, nesting and texts.
    QStringList tree() const
    {
        QStringList texts;
        for (const TOrgBranch &branch : organisation->Branches()) {
            texts << branch.node.text;
            for (const TOrgNode &employee : branch.employees)
                texts << QStringLiteral("  ") + employee.text;
        }
        return texts;
    }
    // Gives the selection as key and kind, such as "012 03 07/3": 1 is a branch, whose other key
    // parts are 00, and 3 an employee. It is empty when nothing is selected.
    QString current() const
    {
        const std::optional<TOrgKey> key = organisation->Current();
        return key ? BuildBeraterKey(key->gst, key->sc, key->bp) + QLatin1Char('/') + QString::number(key->kind) : QString();
    }

    TScriptedRunDialogs runDialogs;
    std::unique_ptr<ScriptedOrganisationDialogs> dialogs;
    std::unique_ptr<TOrganisation> organisation;
};

TEST_P(Organisation, TheTreeShowsBranchesInTableOrderWithTheirEmployees)
{
    // Order is numeric at both levels: 5 before 12, then 01 01 before 03 07. A blank first name
    // leaves out the comma, and the employee of the missing branch 77 does not appear.
    EXPECT_EQ(tree(), (QStringList{"005 Filiale Süd", "  005 01 02 Schmidt, Anna", "012 Filiale Mitte", "  012 01 01 Maier",
                                   "  012 03 07 Krüger, Jürgen"}));
    // Load selects the first branch by itself, so the commands have a target before the user
    // clicks anything.
    EXPECT_EQ(current(), QStringLiteral("005 00 00/1"));
    const TOrgBranch &mitte = organisation->Branches()[1];
    EXPECT_EQ(mitte.employees[0].icon, TOrgNode::IconKeptOnImport);
    EXPECT_EQ(mitte.employees[1].icon, TOrgNode::IconEmployee);
    EXPECT_EQ(mitte.node.icon, TOrgNode::IconBranch);
    // Only an employee can be copied, and the selection is still on a branch here.
    EXPECT_FALSE(organisation->CanCopy());
    organisation->Select(mitte.employees[1].key);
    EXPECT_TRUE(organisation->CanCopy());
}

TEST_P(Organisation, ANewBranchIsRefusedWhenItExistsAndWrittenOnlyAtItsEditDialogsOk)
{
    // The first number is taken and the second free, so the number dialog succeeds at its second
    // try. No branch edit is queued, so the edit dialog that follows is cancelled and branch 20
    // must not be written.
    dialogs->numbers = {QStringLiteral("012"), QStringLiteral("20")};
    EXPECT_FALSE(organisation->AddGST()) << "the edit dialog was cancelled";
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Geschäftsstelle \n12 (Filiale Mitte) \nbereits vorhanden.")});
    EXPECT_EQ(count(QStringLiteral("GST"), QStringLiteral("EMPF_GST = 20")), 0);
    EXPECT_EQ(dialogs->asked, (QStringList{"GSTAddNr", "GSTAdd neu"}));

    // An empty input is accepted and means branch 0, shown as 000. The new node is expected at the
    // end of the tree, although its number would sort first.
    dialogs->numbers = {QString()};
    dialogs->branchEdits.push_back([](TGSTFullRec &row) {
        row.BezeichnungLang = QStringLiteral("Zentrale");
        row.Ort = QStringLiteral("Esslingen");
    });
    ASSERT_TRUE(organisation->AddGST());
    EXPECT_EQ(tree().last(), QStringLiteral("000 Zentrale"));
    EXPECT_EQ(current(), QStringLiteral("000 00 00/1"));
    TGSTFullRec stored;
    ASSERT_EQ(gst->ReadGSTRow(0, stored), 1);
    EXPECT_EQ(stored.Ort, QStringLiteral("Esslingen"));

    // Editing renames the node.
    dialogs->branchEdits.push_back([](TGSTFullRec &row) { row.BezeichnungLang = QStringLiteral("Hauptstelle"); });
    // Edit works on the current selection, which is the branch just added, so nothing has to be
    // selected first.
    ASSERT_TRUE(organisation->Edit());
    EXPECT_EQ(tree().last(), QStringLiteral("000 Hauptstelle"));
    EXPECT_EQ(count(QStringLiteral("GST"), QStringLiteral("GST_Bezeichnung_lang = 'Hauptstelle'")), 1);

    // A new row the table refuses keeps the edit dialog open with its message.
    TGSTFullRec twice;
    twice.gst = 12;
    twice.BezeichnungLang = QStringLiteral("Doppelt");
    ui.clear();
    // Called directly because the number dialog would already refuse 12. With isNew set the row is
    // inserted and not updated, so the existing key makes the table refuse it.
    EXPECT_FALSE(TGSTAdd(*gst).OnOk(twice, true));
    EXPECT_EQ(ui.texts(QStringLiteral("error")),
              QStringList{QStringLiteral("Geschäftstelle konnte nicht abgespeichert werden.\nEvtl. doppelte Geschäftstellennummer ?")});
    EXPECT_EQ(count(QStringLiteral("GST"), QStringLiteral("GST_Bezeichnung_lang = 'Doppelt'")), 0);
}

TEST_P(Organisation, ANewEmployeeTakesTheBranchPhoneAndIsDeletedWhenItsEditIsCancelled)
{
    organisation->Select({TOrgKey::Branch, 12, 0, 0});
    // The first key belongs to Krüger and is refused with an error; the second is free. With no
    // employee edit queued, the edit dialog is then cancelled.
    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("03"), QStringLiteral("07"));
    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("04"), QStringLiteral("01"));
    EXPECT_FALSE(organisation->AddBerater());
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Mitarbeiter 012 03 07\nbereits vorhanden.")});
    EXPECT_EQ(runDialogs.lastBeraterNr.xCaption, QStringLiteral("Mitarbeiter anlegen"));
    // The branch comes from the selection and can't be changed in the number dialog.
    EXPECT_TRUE(runDialogs.lastBeraterNr.xGSTReadOnly);
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 120401")), 0) << "a cancelled new employee leaves no row";

    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("04"), QStringLiteral("01"));
    TBeraterFullRec seen;
    // The row is copied before the step changes it, so seen shows what the dialog was opened with:
    // phone and fax of branch 12, not of any employee.
    dialogs->employeeEdits.push_back([&seen](TBeraterFullRec &row) {
        seen = row;
        row.ber.Name = QStringLiteral("Weiß");
    });
    ASSERT_TRUE(organisation->AddBerater());
    EXPECT_EQ(seen.ber.Telefon, QStringLiteral("0711 1"));
    EXPECT_EQ(seen.ber.Telefax, QStringLiteral("0711 2"));
    // Without a first name the text ends after the last name, as it does for a blank one.
    EXPECT_EQ(tree().last(), QStringLiteral("  012 04 01 Weiß"));
    EXPECT_EQ(current(), QStringLiteral("012 04 01/3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Name FROM Berater WHERE Beraternr = 120401")).toString(), QStringLiteral("Weiß"));
}

TEST_P(Organisation, AnEmployeeOfABranchDeletedMeanwhileIsNotAdded)
{
    organisation->Select({TOrgKey::Branch, 12, 0, 0});
    // The row goes behind the window's back: the tree still shows branch 12 and keeps it selected.
    // Adding must therefore read the branch again and stop before an employee without a branch is
    // stored.
    exec(QStringLiteral("DELETE FROM GST WHERE EMPF_GST = 12"));
    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("04"), QStringLiteral("01"));
    EXPECT_FALSE(organisation->AddBerater());
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Geschäftsstelle 12 nicht gefunden.")});
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 120401")), 0);
}

TEST_P(Organisation, EditingAnEmployeeRebuildsItsTextAndIcon)
{
    organisation->Select({TOrgKey::Employee, 12, 3, 7});
    dialogs->employeeEdits.push_back([](TBeraterFullRec &row) {
        // Spaces alone count as no first name, so the rebuilt text loses its comma. Setting the
        // flag changes the icon in the same step.
        row.ber.Vorname = QStringLiteral("  ");
        row.DoNotRefreshOnImport = true;
    });
    ASSERT_TRUE(organisation->Edit());
    const TOrgNode &edited = organisation->Branches()[1].employees[1];
    EXPECT_EQ(edited.text, QStringLiteral("012 03 07 Krüger"));
    EXPECT_EQ(edited.icon, TOrgNode::IconKeptOnImport);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Ber_DoNotRefreshOnImport FROM Berater WHERE Beraternr = 120307")).toBool());
    // The only queued step is used up, so this second dialog is cancelled and Edit has to say
    // false.
    EXPECT_FALSE(organisation->Edit()) << "cancelled";
}

TEST_P(Organisation, WithoutBranchesAnEmployeeCannotBeAdded)
{
    exec(QStringLiteral("DELETE FROM Berater"));
    exec(QStringLiteral("DELETE FROM GST"));
    // The tree has to be loaded again, as the deletes above went past it. The warning must come
    // before the number dialog, which is why nothing may have been asked.
    organisation->Load();
    EXPECT_FALSE(organisation->AddBerater());
    EXPECT_EQ(ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Bitte erst eine Geschäftstelle anlegen.")});
    EXPECT_TRUE(runDialogs.asked.isEmpty());
}

TEST_P(Organisation, ACancelledCopyIsDeletedAndAnAcceptedOneShown)
{
    organisation->Select({TOrgKey::Employee, 12, 3, 7});
    // The key is free, so the copy gets as far as its edit dialog. No step is queued there, and
    // the cancelled copy must leave no row 120308, so the same key can be used again below.
    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("03"), QStringLiteral("08"));
    EXPECT_FALSE(organisation->CopyBerater());
    EXPECT_EQ(runDialogs.lastBeraterNr.xSC, QStringLiteral("03")) << "the service centre is preset";
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 120308")), 0);

    runDialogs.pushBeraterNr(QStringLiteral("012"), QStringLiteral("03"), QStringLiteral("08"));
    // The check runs inside the dialog step and proves that the row already carries the source's
    // name when the dialog opens. The step changes nothing, so the copy is stored under the new
    // key alone.
    dialogs->employeeEdits.push_back([](TBeraterFullRec &row) { EXPECT_EQ(row.ber.Name, QStringLiteral("Krüger")); });
    ASSERT_TRUE(organisation->CopyBerater());
    EXPECT_EQ(tree().last(), QStringLiteral("  012 03 08 Krüger, Jürgen"));
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 120308")), 1);
}

TEST_P(Organisation, DeletingAsksTwiceForAnEmployeeAndRefusesABranchWithEmployees)
{
    organisation->Select({TOrgKey::Branch, 5, 0, 0});
    // No answer is queued: a branch with employees is refused with a plain message before any
    // question.
    EXPECT_FALSE(organisation->Delete());
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Geschäftsstelle mit Mitarbeitern kann nicht gelöscht werden.")});

    // An employee deleted meanwhile is reported.
    exec(QStringLiteral("DELETE FROM Berater WHERE Beraternr = 120101"));
    // The node is still in the tree because nothing was loaded after the delete. The question is
    // therefore asked and confirmed, and only the delete itself finds the row missing.
    organisation->Select({TOrgKey::Employee, 12, 1, 1});
    ui.pushConfirm(true);
    EXPECT_FALSE(organisation->Delete());
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Zu löschenden Mitarbeiter nicht gefunden.")});

    // The question names the employee; the warning about letters comes only while there are some,
    // be the employee their adviser or their clerk.
    const QString question = QStringLiteral("Sind Sie sicher, dass Sie den Mitarbeiter 005 01 02 Schmidt, Anna löschen wollen ?");
    const QString warning = QStringLiteral("ACHTUNG: Das Löschen von Mitarbeitern, denen bereits Briefe zugeordnet sind, kann zu "
                                           "Dateninkonsistenzen führen.\n\nSind Sie wirklich sicher, dass Sie den Mitarbeiter löschen möchten?");
    organisation->Select({TOrgKey::Employee, 5, 1, 2});
    // A letter can point to an employee through either column. Each pass fills just one of them,
    // so a check that looked only at the other would fail here.
    for (const char *column : {"Beraternr", "Sachbearbeiternr"}) {
        SCOPED_TRACE(column);
        exec(QStringLiteral("INSERT INTO Dokument (DokumentID, Aktionsnummer, %1) VALUES (901, 1, 50102)").arg(QString::fromLatin1(column)));
        ui.clear();
        ui.pushConfirm(true);
        // Yes to the question, No to the warning: the second answer alone must be enough to keep
        // the employee.
        ui.pushConfirm(false);
        EXPECT_FALSE(organisation->Delete());
        EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")), (QStringList{question, warning}));
        EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 50102")), 1);
        // The letter is removed so that the next pass has only its own column set, and so that the
        // final delete below meets no letters and asks just once.
        exec(QStringLiteral("DELETE FROM Dokument WHERE DokumentID = 901"));
    }

    ui.clear();
    ui.pushConfirm(true);
    ASSERT_TRUE(organisation->Delete());
    EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")), QStringList{question});
    EXPECT_EQ(count(QStringLiteral("Berater"), QStringLiteral("Beraternr = 50102")), 0);
    // After the delete the selection moves up to the branch, which the next Delete then acts on
    // without another Select.
    EXPECT_EQ(current(), QStringLiteral("005 00 00/1"));

    ui.clear();
    ui.pushConfirm(true);
    ASSERT_TRUE(organisation->Delete()) << "the last employee gone, the branch may go";
    EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")), QStringList{QStringLiteral("Sind Sie sicher, dass Sie diese Geschäftstelle löschen wollen ?")});
    EXPECT_EQ(count(QStringLiteral("GST"), QStringLiteral("EMPF_GST = 5")), 0);
    EXPECT_EQ(tree().first(), QStringLiteral("012 Filiale Mitte"));
}

TEST_P(Organisation, SearchWalksDepthFirstIgnoringCaseAndGoesOnAcrossBranches)
{
    // The second name with the same beginning lies in another branch, so finding it proves that
    // the search goes on past the end of branch 5.
    exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name) VALUES (12, 5, 1, 120501, 'Schmidtke')"));
    organisation->Load();
    EXPECT_FALSE(organisation->Search()) << "cancelled";
    // The text is matched inside the node text without regard to case: "schmi" fits both "005 01
    // 02 Schmidt, Anna" and "012 05 01 Schmidtke".
    ui.pushAnswer(QStringLiteral("schmi"));
    ASSERT_TRUE(organisation->Search());
    EXPECT_EQ(current(), QStringLiteral("005 01 02/3"));
    ASSERT_TRUE(organisation->SearchNext());
    EXPECT_EQ(current(), QStringLiteral("012 05 01/3"));
    // The search ends at the last node and does not wrap around to Schmidt, which would match
    // again.
    EXPECT_FALSE(organisation->SearchNext());
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Kein weiterer Eintrag gefunden.")});

    // Branch nodes are found as well; nothing found says so.
    ui.clear();
    ui.pushAnswer(QStringLiteral("FILIALE m"));
    // Branch 12 lies before the last hit, 012 05 01, so a new Search does not merely go on from
    // there as SearchNext does. The "m" tells "Filiale Mitte" from "Filiale Süd".
    ASSERT_TRUE(organisation->Search());
    EXPECT_EQ(current(), QStringLiteral("012 00 00/1"));
    ui.pushAnswer(QStringLiteral("Niemand"));
    EXPECT_FALSE(organisation->Search());
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Kein Eintrag gefunden.")});
    EXPECT_EQ(ui.texts(QStringLiteral("text")), (QStringList{"Nachname Mitarbeiter", "Nachname Mitarbeiter"}));
}

TEST_P(Organisation, TheEmployeeDialogChecksInOrderAndStoresTheWholeRow)
{
    ini->xMailSettings.xTargetDomains->xValMemo = QStringList{QStringLiteral("sparkasse.de")};
    ASSERT_EQ(ini->xMailSettings.xTargetDomains->Write(), 1);
    // Answers are given to the OK/Cancel questions in turn. Several rows break more than one rule,
    // so the expected message also fixes the order: both formats, the blank name, then the
    // domains. "Postfach Kredit" has no @ and is taken as an internal address.
    const struct {
        const char *name;
        const char *mail1;
        const char *mail2;
        const char *lastName;
        std::vector<bool> answers;
        const char *kind;
        const char *text;
        TBeraterAdd::TResult result;
        TBeraterAdd::TField focus;
    } cases[] = {
        {"bad format 1 before anything", "kaputt@", "auch@kaputt", "", {}, "error", "Das Format der E-Mail Adresse 1 ist ungültig.",
         TBeraterAdd::TResult::StayOpen, TBeraterAdd::FieldEMail},
        {"bad format 2", "a.b@sparkasse.de", "x@y", "", {}, "error", "Das Format der E-Mail Adresse 2 ist ungültig.",
         TBeraterAdd::TResult::StayOpen, TBeraterAdd::FieldEMail2},
        {"blank name, back to input", "", "", " ", {false}, "okcancel",
         "Feld Nachname ist noch leer.\nMit 'OK' bestätigen oder 'Abbrechen' um zur Eingabe zurückzukehren.", TBeraterAdd::TResult::StayOpen,
         TBeraterAdd::FieldName},
        {"foreign domain 2, internal 1 exempt", "Postfach Kredit", "a.b@example.com", "Weiß", {false}, "okcancel",
         "Domäne der E-Mail 2 ist nicht als erlaubte Zieldomäne hinterlegt. Mit 'OK' bestätigen oder 'Abbrechen' um zur Eingabe "
         "zurückzukehren.",
         TBeraterAdd::TResult::StayOpen, TBeraterAdd::FieldEMail2},
        {"all confirmed", "a.b@example.com", "", "", {true, true}, "okcancel",
         "Domäne der E-Mail 1 ist nicht als erlaubte Zieldomäne hinterlegt. Mit 'OK' bestätigen oder 'Abbrechen' um zur Eingabe "
         "zurückzukehren.",
         TBeraterAdd::TResult::Ok, TBeraterAdd::FieldNone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui.clear();
        for (bool answer : c.answers)
            ui.pushAnswer(answer);
        TBeraterFullRec row;
        // The row is read afresh for each case. Those that stay open write nothing, so each starts
        // from the stored Krüger row; only the last case changes it.
        ASSERT_EQ(berater->ReadBeraterRow(12, 3, 7, row), 1);
        row.ber.EMail = QString::fromUtf8(c.mail1);
        row.ber.EMail2 = QString::fromUtf8(c.mail2);
        row.ber.Name = QString::fromUtf8(c.lastName);
        // An empty user name makes the dialog form one from name and key. With the name blank too,
        // " (012 03 07)" is left, starting with the space between them.
        row.ber.Username.clear();
        row.SuppressSachbearbeiter = true;
        TBeraterAdd dialog(*berater);
        EXPECT_EQ(dialog.OnOk(row), c.result);
        EXPECT_EQ(dialog.xFocus, c.focus);
        // An ASSERT, because last() must not be called on an empty list.
        ASSERT_FALSE(ui.texts(QString::fromLatin1(c.kind)).isEmpty());
        // The last message of the kind is compared since the final case asks twice: first about
        // the blank name, then about domain 1.
        EXPECT_EQ(ui.texts(QString::fromLatin1(c.kind)).last(), QString::fromUtf8(c.text));
    }
    // The last case stored the row with the blank name and the user name made of the key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Ber_Username FROM Berater WHERE Beraternr = 120307")).toString(), QStringLiteral(" (012 03 07)"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Ber_SuppressSachbearbeiter FROM Berater WHERE Beraternr = 120307")).toBool());
}

TEST_P(Organisation, SignatureDocumentsLieInTheSignatureFolderComparedWithCase)
{
    // The folder text ends with a separator, so file names can be appended to it directly, as is
    // done throughout this test.
    const QString folder = TSignatureFiles::Folder();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("Alt")));
    // This path leads to a folder whose name is written in another case. It must not count as the
    // signature folder, even on a file system that treats both names as one.
    const QString lower = QDir(folder).filePath(QStringLiteral("../unterschrift"));
    for (const QString &file : {folder + QStringLiteral("Sig.docx"), folder + QStringLiteral("Alt/Sig2.docx")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The two expected values belong to the two calls: direct allows only files in the folder
    // itself, below also those in sub-folders, whose relative path then keeps the folder part.
    const struct {
        QString file;
        std::optional<QString> direct;
        std::optional<QString> below;
    } cases[] = {
        {folder + QStringLiteral("Sig.docx"), QStringLiteral("Sig.docx"), QStringLiteral("Sig.docx")},
        {folder + QStringLiteral("Alt/Sig2.docx"), std::nullopt, QStringLiteral("Alt/Sig2.docx")},
        {lower + QStringLiteral("/Sig.docx"), std::nullopt, std::nullopt},
        {folders.filePath(QStringLiteral("Sig.docx")), std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(TSignatureFiles::RelativeToFolder(c.file, false), c.direct);
        EXPECT_EQ(TSignatureFiles::RelativeToFolder(c.file, true), c.below);
    }

    // The browse button refuses the sub-folder, "Datei auswählen" takes it with its folder.
    ui.pushAnswer(folder + QStringLiteral("Alt/Sig2.docx"));
    // A refusal returns no value and shows "Ungültiger Ordner."; it does not hand back the name
    // that was passed in.
    EXPECT_EQ(TSignatureFiles::BrowseDocument(QStringLiteral("Sig.docx")), std::nullopt);
    ui.pushAnswer(folder + QStringLiteral("Alt/Sig2.docx"));
    EXPECT_EQ(TSignatureFiles::ChooseFile(), QStringLiteral("Alt/Sig2.docx"));
    ui.pushAnswer(folders.filePath(QStringLiteral("Sig.docx")));
    EXPECT_EQ(TSignatureFiles::ChooseFile(), std::nullopt);
    EXPECT_EQ(ui.texts(QStringLiteral("error")),
              (QStringList{"Ungültiger Ordner.", QStringLiteral("Die gewählte Datei muss im Ordner ") + QDir::toNativeSeparators(folder)
                                                     + QStringLiteral(" liegen.")}));
    EXPECT_EQ(ui.texts(QStringLiteral("file")), (QStringList{"Unterschrift auswählen", "Unterschrift auswählen", "Unterschrift auswählen"}));
    ui.pushAnswer(folders.filePath(QStringLiteral("bild.png")));
    // A picture may lie anywhere: the file outside the signature folder is accepted and returned
    // with its full path, not a relative one.
    EXPECT_EQ(TSignatureFiles::BrowsePicture(QString()), folders.filePath(QStringLiteral("bild.png")));
}

TEST_P(Organisation, NewAndEditOpenTheSignatureThroughTheShell)
{
    RecordingShell shell;
    setShell(&shell);
    const QString folder = TSignatureFiles::Folder();
    QString shownFolder;
    // New gets the name from a callback that receives the folder. An empty optional means
    // cancelled, and then New returns nothing and opens no program.
    EXPECT_EQ(TSignatureFiles::New([&](const QString &f) -> std::optional<QString> {
                  shownFolder = f;
                  return std::nullopt;
              }),
              std::nullopt);
    EXPECT_EQ(shownFolder, folder);
    EXPECT_TRUE(shell.calls().isEmpty());
    // The callback's bare name gets ".docx" and the result is relative to the folder. New also
    // opens the document itself, which is the first of the two recorded calls.
    EXPECT_EQ(TSignatureFiles::New([](const QString &) -> std::optional<QString> { return QStringLiteral("Neu"); }), QStringLiteral("Neu.docx"));
    // With no file name there is nothing to edit, so the signature folder is opened in its place,
    // as an Explore call.
    TSignatureFiles::Edit(QString());
    ASSERT_EQ(shell.calls().size(), 2);
    EXPECT_EQ(shell.calls()[0].operation, Shell::Operation::Edit);
    EXPECT_EQ(shell.calls()[0].file, QDir(folder).filePath(QStringLiteral("Neu.docx")));
    EXPECT_EQ(shell.calls()[1].operation, Shell::Operation::Explore);
    EXPECT_EQ(shell.calls()[1].file, folder);

    // From here on the recorder answers with a failure, which Edit has to turn into the error text
    // belonging to that result.
    shell.setResult(Shell::NoAssociation);
    TSignatureFiles::Edit(QStringLiteral("Neu.docx"));
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{Shell::failureText(Shell::NoAssociation)});
    setShell(nullptr);
}

} // namespace

KELMIRAD_BACKENDS(Organisation);

} // namespace kelmirad::test
