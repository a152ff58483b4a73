/*
 * Tests the templates page of the administration dialog against a running program, once for each
 * database backend. A test usually creates a template through cVorlage, opens the dialog, triggers
 * an action on the page and then compares three records: the row in table Vorlage, the texts the
 * scripted interaction collected and the calls the recording shell wrote down. Dialogs that an
 * action opens modally are driven through withModal. The records grow during a test, so they are
 * cleared or their size is noted before a step that is to be checked alone.
 */
#include "ModalWindow.h"
#include "ProgramRunFixture.h"

#include "TestDatabase.h"
#include "clsError.h"
#include "clsIni.h"
#include "clsVorlage.h"
#include "DocxDocument.h"
#include "frmAdmTemplates.h"
#include "frmAdmTools.h"
#include "frmBrieftypSelect.h"
#include "frmCreateDoc.h"
#include "frmFelderAnzeigen.h"
#include "frmFelderSelect.h"

#include "WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// Reads one column straight from the table, past any cache, so a test sees what was really stored.
// The column name is put into the SQL text because only values can be bound. A missing row gives
// an invalid QVariant, which reads as an empty text, 0 or false.
QVariant templateColumn(int nr, const char *column)
{
    QSqlQuery row = DataModuleDaten->DatabaseDaten.exec(
        QStringLiteral("SELECT %1 FROM Vorlage WHERE Vorlagenr = ?").arg(QLatin1String(column)), {nr});
    return row.next() ? row.value(0) : QVariant();
}

// The template attachment as table Vorlage holds it.
struct Attachment {
    QString name;
    QString path;
    int pages = 0;
    bool print = false;
    // Compares all four fields, so one expectation also catches a change to a field the action
    // should have left alone.
    bool operator==(const Attachment &) const = default;
};

// GoogleTest prints an Attachment through this operator when a comparison fails.
std::ostream &operator<<(std::ostream &out, const Attachment &a)
{
    return out << '{' << a.name.toStdString() << ", " << a.path.toStdString() << ", " << a.pages << ", " << a.print << '}';
}

// Null columns become empty texts, 0 and false, so a template without an attachment equals
// Attachment{}. The texts are trimmed so that padding in the column does not count as a
// difference.
Attachment storedAttachment(int nr)
{
    return {templateColumn(nr, "Dokument1").toString().trimmed(), templateColumn(nr, "Dokument1Pfad").toString().trimmed(),
            templateColumn(nr, "Dokument1Seiten").toInt(), templateColumn(nr, "UnterlagenAnhangDrucken").toBool()};
}

void writeDocx(const QString &path)
{
    // The folder may not exist yet in a new program folder, and saving needs it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    DocxDocument::create()->saveAs(path);
}

// A drop of a template dragged from the named list onto the list.
void drop(TTemplateList *onto, const QString &fromList, const QString &name)
{
    // The events only hold a pointer to the data, so it has to live until both have been
    // delivered.
    std::unique_ptr<QMimeData> data(TTemplateList::DragData(fromList, name));
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // Drag events of an item view arrive at its viewport. The enter event goes first, as in a real
    // drag, and sendEvent returns only after the list has handled it, so the result can be checked
    // at once.
    QApplication::sendEvent(onto->viewport(), &enter);
    QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(onto->viewport(), &dropped);
}

} // namespace

// Starts the program on the backend given as the parameter and leaves each test with an empty
// interaction record and an existing templates folder. The tests open the dialog themselves,
// because some need it shown and one lets a command open it.
class AdminTemplatesTest : public test::ProgramRunTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        const bool started = startOnBackend(GetParam());
        // Tells a missing server apart from a start that failed for another reason. The type is
        // compared first because m_server stays null for SQLite.
        if (GetParam() == dbtPostgres && !m_server->available())
            FAIL() << "KELMIRAD_TEST_PG is not set: the PostgreSQL test server is missing";
        ASSERT_TRUE(started) << m_ui.texts().join(" | ").toStdString();
        // The start-up's texts are dropped, so the tests can compare the record with exact lists.
        m_ui.clear();
        // New server databases have no Word extension yet; the sample databases bring ".docx".
        SBIni->xSystemSettings.xWordExt->Write(QStringLiteral(".docx"));
        m_folder = SBIni->xBaseSettings.xFolderVorlage->ReadAlpha();
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }

    std::unique_ptr<TFormAdminTools> open()
    {
        // The dialog is not shown yet. It is a child of the main window but owned by the caller,
        // whose pointer destroys it at the end of the test body, before TearDown destroys the
        // window.
        auto form = std::make_unique<TFormAdminTools>(m_form.get());
        // Stands in for the main window's reaction and only notes each request.
        form->MainWindowEditing = [this](bool editing) { m_mainEditing << editing; };
        return form;
    }

    static void select(QListWidget *list, const QString &name)
    {
        // value(0) is null when no entry matches, which clears the selection and makes the next
        // check fail. The lists show names in capitals, so "SONDERBRIEF" has to be given for a
        // template created as "Sonderbrief". The check ends only this helper; the calling test
        // goes on.
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
        ASSERT_NE(list->currentItem(), nullptr) << name.toStdString();
    }

    QString m_folder;
    // One entry for each call of MainWindowEditing: true when editing begins, false when it ends.
    QList<bool> m_mainEditing;
};

// Showing a template fills its details and its attachment under the locks: nothing is written
// back, although the controls cannot hold the stored type or page count.
TEST_P(AdminTemplatesTest, ShowingATemplateStoresNothing)
{
    const int nr = cVorlage->PutVorlage(QStringLiteral("Sonderbrief"));
    ASSERT_GT(nr, 0);
    // The values are chosen so that writing the controls back would change them: the page spin box
    // stops at 999, so a stored 5000 would come back as 999.
    DataModuleDaten->DatabaseDaten.exec(
        QStringLiteral("UPDATE Vorlage SET Brieftyp = 'X', GroupIdent = 'EINZELBRIEF', Mahnstufe = '3', Dokument1 = 'Beilage.pdf', "
                       "Dokument1Pfad = '/srv/beilagen', Dokument1Seiten = 5000, UnterlagenAnhangDrucken = ? WHERE Vorlagenr = ?"),
        {true, nr});
    // The UPDATE went past cVorlage, so its cache has to be emptied before the page reads the
    // template.
    cVorlage->VorlagenCache->ClearCache();
    const Attachment before = storedAttachment(nr);
    auto form = open();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    EXPECT_FALSE(page.SpinAnlageSeiten->isEnabled()) << "no template chosen yet";
    select(page.ListActive, QStringLiteral("SONDERBRIEF"));
    EXPECT_EQ(page.ComboBriefart->currentText(), QStringLiteral("Steuerberater"));
    EXPECT_EQ(page.ComboGroupIdent->currentText(), QStringLiteral("EINZELBRIEF"));
    EXPECT_EQ(page.LabelAnlage->text(), QStringLiteral("Beilage.pdf"));
    // The display is cut to 999 while the table must still hold 5000, which the comparison with
    // `before` proves further down.
    EXPECT_EQ(page.SpinAnlageSeiten->text(), QStringLiteral("999 Seiten"));
    EXPECT_TRUE(page.CheckAnlageDrucken->isChecked());
    EXPECT_EQ(page.LabelAnlagePfad->text(), QDir::toNativeSeparators(QStringLiteral("/srv/beilagen")));
    EXPECT_EQ(templateColumn(nr, "Brieftyp").toString(), QStringLiteral("X"));
    EXPECT_EQ(templateColumn(nr, "Mahnstufe").toString(), QStringLiteral("3"));
    EXPECT_EQ(storedAttachment(nr), before);
    // Both locks have to be open again after the filling; the changes that follow have to reach
    // the table.
    EXPECT_TRUE(page.FGroupIdentLock->IsUnlocked());
    EXPECT_TRUE(page.FVorlageDokumentChangeLock->IsUnlocked());

    // The user's own changes are stored at once.
    page.SpinAnlageSeiten->setValue(4);
    // Setting the value emits the same signal as typing it. Only the page count may change, from
    // 5000 to 4.
    EXPECT_EQ(storedAttachment(nr), (Attachment{QStringLiteral("Beilage.pdf"), QStringLiteral("/srv/beilagen"), 4, true}));
    page.CheckAnlageDrucken->setChecked(false);
    EXPECT_EQ(storedAttachment(nr).print, false);
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    form->reject();
}

// Each action of "Vordruck als Anlage" in turn on one template: what table Vorlage holds after it
// and what the clerk was told.
TEST_P(AdminTemplatesTest, TheTemplateAttachmentActionsStoreNamePagesAndPath)
{
    const int nr = cVorlage->PutVorlage(QStringLiteral("Anlagenbrief"));
    ASSERT_GT(nr, 0);
    auto form = open();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    const QString folder = page.AttachmentFolder();
    QTemporaryDir outside;
    const QString inFolder = QDir(folder).filePath(QStringLiteral("Merkblatt.docx"));
    const QString pdf = QDir(outside.path()).filePath(QStringLiteral("Preisliste.pdf"));
    writeDocx(inFolder);
    // Opening for writing creates an empty file, which is closed again when the temporary object
    // ends. Its content does not matter here, only its name and place.
    QFile(pdf).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFileInfo::exists(pdf));

    // Nothing chosen: every action warns and stores nothing.
    for (const auto &act : QList<std::function<void()>>{[&] { page.AttachmentNew(); }, [&] { page.AttachmentAssign(); },
                                                        [&] { page.AttachmentRelease(); }, [&] { page.AttachmentEdit(); }}) {
        // Cleared for each action, so that every one of the four has to give the warning itself.
        m_ui.clear();
        act();
        EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Keine Vorlage selektiert!")});
    }
    EXPECT_EQ(storedAttachment(nr), Attachment{});

    select(page.ListActive, QStringLiteral("ANLAGENBRIEF"));
    // Set once before the steps. Each step expects it to stay true, even the release, which
    // empties name, path and page count only.
    page.CheckAnlageDrucken->setChecked(true);
    const QString notWord = QStringLiteral("Das ausgewählte Dokument ist kein Word-Dokument.\rEs kann keine Schachtsteuerung erfolgen. "
                                           "Das Dokument wird auf dem Standardschacht des ausgewählten Druckers ausgegeben!");
    // One step: the answers queued for it, the action, the attachment stored afterwards, the
    // warnings followed by the errors, and the number of new shell calls.
    struct Step {
        const char *label;
        QVariantList answers;
        std::function<void()> act;
        Attachment stored;
        QStringList texts;
        int shellCalls;
    };
    // The steps build on each other, so their order matters: "opened" needs the file assigned
    // before it, and "nothing to open" needs the release. A file from the attachment folder is
    // stored with an empty path, one from outside with its folder. In the second step "zwei" is
    // refused with an error and asked again, then "2" is taken, so 2 pages are stored. Without a
    // queued answer the file choice counts as cancelled.
    const QList<Step> steps = {
        {"assigned from the attachment folder", {inFolder, QStringLiteral("3")}, [&] { page.AttachmentAssign(); },
         {QStringLiteral("Merkblatt.docx"), QString(), 3, true}, {}, 0},
        {"assigned from outside, a typing error", {pdf, QStringLiteral("zwei"), QStringLiteral("2")}, [&] { page.AttachmentAssign(); },
         {QStringLiteral("Preisliste.pdf"), outside.path(), 2, true},
         {notWord, QStringLiteral("\"zwei\" ist keine gültige ganze Zahl.")}, 0},
        {"opened", {}, [&] { page.AttachmentEdit(); }, {QStringLiteral("Preisliste.pdf"), outside.path(), 2, true}, {}, 1},
        {"released", {}, [&] { page.AttachmentRelease(); }, {QString(), QString(), 0, true}, {}, 0},
        {"nothing to open", {}, [&] { page.AttachmentEdit(); }, {QString(), QString(), 0, true},
         {QStringLiteral("Dokument konnte nicht gefunden werden!")}, 0},
        {"assignment cancelled", {}, [&] { page.AttachmentAssign(); }, {QString(), QString(), 0, true}, {}, 0},
    };
    for (const Step &step : steps) {
        m_ui.clear();
        // The shell's record is not cleared between steps, so only the growth counts.
        const qsizetype calls = m_shell.calls().size();
        for (const QVariant &answer : step.answers)
            m_ui.pushAnswer(answer);
        step.act();
        EXPECT_EQ(storedAttachment(nr), step.stored) << step.label;
        // Warnings come before errors in the joined list, whatever the order in which they were
        // shown.
        EXPECT_EQ(m_ui.texts(QStringLiteral("warning")) + m_ui.texts(QStringLiteral("error")), step.texts) << step.label;
        EXPECT_EQ(m_shell.calls().size() - calls, step.shellCalls) << step.label;
        EXPECT_EQ(page.LabelAnlage->text(), step.stored.name) << step.label;
        EXPECT_EQ(page.SpinAnlageSeiten->value(), step.stored.pages) << step.label;
    }
    // "opened" is the only step that reaches the shell, so the last call is still the one for the
    // price list.
    ASSERT_FALSE(m_shell.calls().isEmpty());
    EXPECT_EQ(m_shell.calls().last().operation, Shell::Operation::Open);
    // Comparing as QFileInfo asks whether both paths mean the same file, not whether they are
    // spelled alike.
    EXPECT_EQ(QFileInfo(m_shell.calls().last().file), QFileInfo(pdf));

    // "Neu" makes the document in the attachment folder; a cancelled page count is 1; then it is opened.
    m_ui.clear();
    // No answer is queued for the page count, so that question is cancelled and 1 is stored. The
    // dialog gets the name without an extension, and the file ends in the ".docx" written in
    // SetUp.
    test::withModal<TFormCreateDoc>([&] { page.AttachmentNew(); }, [&](TFormCreateDoc &dialog) {
        EXPECT_EQ(QDir::cleanPath(dialog.xFolder), QDir::cleanPath(folder));
        dialog.EditName->setText(QStringLiteral("Beiblatt"));
        dialog.accept();
    });
    EXPECT_EQ(storedAttachment(nr), (Attachment{QStringLiteral("Beiblatt.docx"), QString(), 1, true}));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Beiblatt.docx"))));
    EXPECT_EQ(m_ui.texts(QStringLiteral("text")), QStringList{QStringLiteral("Bitte Seitenanzahl zum Dokument angeben")});
    EXPECT_EQ(QFileInfo(m_shell.calls().last().file), QFileInfo(QDir(folder).filePath(QStringLiteral("Beiblatt.docx"))));
    // The dialog has been worked without being shown until now; the page is brought to the front
    // first so that the picture shows it.
    form->Pages->setCurrentIndex(TFormAdminTools::PageVorlagen);
    form->show();
    test::grabToFile(form.get(), QStringLiteral("admin-templates"));
    form->reject();
}

// The template actions that need an active template refuse without one.
TEST_P(AdminTemplatesTest, TemplateActionsNeedAnActiveTemplate)
{
    ASSERT_GT(cVorlage->PutVorlage(QStringLiteral("Ruhebrief")), 0);
    // The result 1 confirms that the template was switched; without this it would stay in the
    // active list.
    ASSERT_EQ(cVorlage->SwitchVorlage(QStringLiteral("RUHEBRIEF"), false), 1);
    auto form = open();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    // A template is chosen, but only in the inactive list. The active list's current entry is
    // cleared so that the actions find nothing there to fall back on.
    select(page.ListInactive, QStringLiteral("RUHEBRIEF"));
    page.ListActive->setCurrentItem(nullptr);
    const QList<std::pair<const char *, QAction *>> actions = {
        {"edit", page.ActionEdit}, {"fields", page.ActionFields}, {"type", page.ActionType}};
    for (const auto &[label, action] : actions) {
        m_ui.clear();
        action->trigger();
        EXPECT_EQ(m_ui.texts(), QStringList{QStringLiteral("Bitte erst eine aktive Vorlage auswählen.")}) << label;
    }
    // None of the refused actions may have opened a file.
    EXPECT_TRUE(m_shell.calls().isEmpty());
    form->reject();
}

// "Bearbeiten" opens the template's file beside "Variablen" and makes room; closing "Variablen"
// inventories it and brings both windows back. A missing file or a refused opening is told.
TEST_P(AdminTemplatesTest, EditingATemplateOpensItBesideTheVariablesWindow)
{
    const int nr = cVorlage->PutVorlage(QStringLiteral("Kreditbrief"));
    ASSERT_GT(nr, 0);
    auto form = open();
    // The dialog has to be on screen here, because the test checks that it is minimised and
    // restored.
    form->show();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    ASSERT_NE(page.Variablen, nullptr);
    select(page.ListActive, QStringLiteral("KREDITBRIEF"));
    // The file does not exist yet. The warning names it as the template is stored, in capitals,
    // whereas the file written later has mixed case.
    const QString expected = QDir::toNativeSeparators(QDir(m_folder).filePath(QStringLiteral("KREDITBRIEF.docx")));
    m_ui.clear();
    page.EditTemplate();
    EXPECT_EQ(m_ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Vorlage nicht gefunden!\r\nVorlage: ") + expected})
        << m_ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(m_shell.calls().isEmpty());

    // The file is found whatever the case of its name.
    const QString file = QDir(m_folder).filePath(QStringLiteral("Kreditbrief.docx"));
    writeDocx(file);
    // The file is found now, but the shell refuses to open it. Nothing may have made room by then:
    // the variables window stays hidden and the main window is not asked.
    m_shell.setResult(Shell::NoAssociation);
    m_ui.clear();
    page.EditTemplate();
    EXPECT_EQ(m_ui.texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("Dokument kann nicht geöffent werden. Ist das Dokument vorhanden?\r\nDokument: ")
                          + QDir::toNativeSeparators(file)});
    EXPECT_FALSE(page.Variablen->xIsAlreadyVisible);
    EXPECT_TRUE(m_mainEditing.isEmpty());

    m_shell.setResult(Shell::Done);
    m_ui.clear();
    page.ActionEdit->trigger();
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    ASSERT_FALSE(m_shell.calls().isEmpty());
    EXPECT_EQ(m_shell.calls().last().operation, Shell::Operation::Edit);
    EXPECT_EQ(QFileInfo(m_shell.calls().last().file), QFileInfo(file));
    EXPECT_TRUE(page.Variablen->xIsAlreadyVisible);
    EXPECT_TRUE(page.Variablen->isVisible());
    // The windows give way only after the shell reports success.
    EXPECT_TRUE(form->isMinimized());
    EXPECT_EQ(m_mainEditing, QList<bool>{true});
    // Still null after opening, so the date found at the end can only come from closing the
    // window.
    EXPECT_TRUE(templateColumn(nr, "Datum").isNull());

    // A second template waits until the first is closed.
    m_ui.clear();
    // The one information text is the whole effect; the shell must not get a second call while the
    // first template is open.
    const qsizetype calls = m_shell.calls().size();
    page.EditTemplate();
    EXPECT_EQ(m_ui.texts(QStringLiteral("information")).size(), 1);
    EXPECT_EQ(m_shell.calls().size(), calls);

    page.Variablen->ButtonClose->click();
    EXPECT_FALSE(page.Variablen->xIsAlreadyVisible);
    EXPECT_FALSE(form->isMinimized());
    // The list is not cleared in between, so it shows one request to make room and one to come
    // back, in that order.
    EXPECT_EQ(m_mainEditing, (QList<bool>{true, false}));
    EXPECT_FALSE(templateColumn(nr, "Datum").isNull()) << "inventoried on closing";
    form->reject();
}

// Opened by its command, the dialog makes the main window room while a template is edited and
// brings it back maximised afterwards.
TEST_P(AdminTemplatesTest, TheCommandsMainWindowMakesRoomWhileATemplateIsEdited)
{
    ASSERT_GT(cVorlage->PutVorlage(QStringLiteral("Raumbrief")), 0);
    writeDocx(QDir(m_folder).filePath(QStringLiteral("RAUMBRIEF.docx")));
    // The command must have been registered during the start-up; running it opens the dialog the
    // way a user would.
    ASSERT_TRUE(m_form->Targets().has(TCommandTarget::Administration));
    // The command creates the dialog, so the test's own MainWindowEditing callback is not involved
    // and the real main window has to react. The dialog is only reachable inside the second
    // function, while the command is still running.
    test::withModal<TFormAdminTools>([&] { m_form->Targets().run(TCommandTarget::Administration, TFormAdminTools::PageVorlagen); },
                                     [&](TFormAdminTools &form) {
                                         TFrameAdminTemplates &page = *form.FrameTemplates;
                                         select(page.ListActive, QStringLiteral("RAUMBRIEF"));
                                         page.EditTemplate();
                                         EXPECT_TRUE(page.Variablen->isVisible());
                                         EXPECT_TRUE(m_form->isMinimized());
                                         EXPECT_TRUE(form.isMinimized());
                                         // Closed as a window this time, not with its button; both
                                         // ways have to end the editing.
                                         page.Variablen->close();
                                         EXPECT_TRUE(m_form->isMaximized());
                                         EXPECT_FALSE(form.isMinimized());
                                         // Ends the command's modal loop; a dialog still visible
                                         // after this function would count as a failure.
                                         form.reject();
                                     });
}

// "Neu" creates the template from "Dokument anlegen", lists it and opens it; a refused opening is
// reported under number 107.
TEST_P(AdminTemplatesTest, ANewTemplateIsStoredListedAndOpened)
{
    auto form = open();
    form->show();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    // NewTemplate() does not return until its dialog is closed, so the name is entered from the
    // polling function.
    test::withModal<TFormCreateDoc>([&] { page.NewTemplate(); }, [&](TFormCreateDoc &dialog) {
        dialog.EditName->setText(QStringLiteral("Zinsbrief"));
        dialog.accept();
    });
    // The template is stored as "ZINSBRIEF", while its file keeps the spelling that was typed,
    // "Zinsbrief.docx".
    const int nr = cVorlage->GetVorlagenr(QStringLiteral("ZINSBRIEF"));
    ASSERT_GT(nr, 0);
    EXPECT_TRUE(templateColumn(nr, "Aktiv").toBool());
    ASSERT_NE(page.ListActive->currentItem(), nullptr);
    EXPECT_EQ(page.ListActive->currentItem()->text(), QStringLiteral("ZINSBRIEF"));
    EXPECT_EQ(page.xVorlageNr, nr);
    // findText gives -1 for a missing entry, so 0 or more means the new name is offered as a group
    // as well.
    EXPECT_GE(page.ComboGroupIdent->findText(QStringLiteral("ZINSBRIEF")), 0);
    const QString file = QDir(m_folder).filePath(QStringLiteral("Zinsbrief.docx"));
    EXPECT_TRUE(QFileInfo::exists(file));
    ASSERT_FALSE(m_shell.calls().isEmpty());
    EXPECT_EQ(m_shell.calls().last().operation, Shell::Operation::Edit);
    EXPECT_EQ(QFileInfo(m_shell.calls().last().file), QFileInfo(file));
    EXPECT_TRUE(page.Variablen->xIsAlreadyVisible);
    EXPECT_EQ(m_mainEditing, QList<bool>{true});
    // Ends the editing, so that the check for a hidden variables window at the end says something
    // about the last attempt.
    page.Variablen->ButtonClose->click();

    // Cancelled: nothing is made.
    const auto templates = [] {
        // A failed query gives -1, which cannot be mistaken for a real count.
        QSqlQuery count = DataModuleDaten->DatabaseDaten.exec(QStringLiteral("SELECT COUNT(*) FROM Vorlage"));
        return count.next() ? count.value(0).toInt() : -1;
    };
    const int before = templates();
    const qsizetype calls = m_shell.calls().size();
    test::withModal<TFormCreateDoc>([&] { page.NewTemplate(); }, [&](TFormCreateDoc &dialog) { dialog.reject(); });
    EXPECT_EQ(templates(), before);
    EXPECT_EQ(m_shell.calls().size(), calls);

    m_shell.setResult(Shell::NoAssociation);
    bool reported = false;
    test::withModal<TFormCreateDoc>(
        [&] {
            try {
                // The exception is caught inside the function so that withModal can still stop its
                // timer and check that the dialog appeared. The semicolon in the text searched for
                // keeps a longer number such as 1070 from matching.
                page.NewTemplate();
            } catch (const ProgramError &e) {
                reported = e.text().contains(QStringLiteral("Fehlercode 107;"));
            }
        },
        [&](TFormCreateDoc &dialog) {
            dialog.EditName->setText(QStringLiteral("Mahnung"));
            dialog.accept();
        });
    EXPECT_TRUE(reported);
    // A refused opening does not undo the creation, so the template has to be found although the
    // error was raised.
    EXPECT_GT(cVorlage->GetVorlagenr(QStringLiteral("MAHNUNG")), 0) << "the template is stored before it is opened";
    EXPECT_FALSE(page.Variablen->xIsAlreadyVisible);
    form->reject();
}

// "Felder anzeigen" and "Brieftyp ändern" work on the active template chosen; the new type is stored.
TEST_P(AdminTemplatesTest, FieldsAndLetterTypeDialogsWorkOnTheChosenTemplate)
{
    const int nr = cVorlage->PutVorlage(QStringLiteral("Typbrief"));
    ASSERT_GT(nr, 0);
    auto form = open();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    select(page.ListActive, QStringLiteral("TYPBRIEF"));
    // Both dialogs are reached through the page's actions, which covers the link from action to
    // chosen template as well.
    test::withModal<TFormFelderAnzeigen>([&] { page.ActionFields->trigger(); }, [&](TFormFelderAnzeigen &dialog) {
        EXPECT_EQ(dialog.xVorlageNr, nr);
        EXPECT_TRUE(dialog.LabelVorlage->text().contains(QStringLiteral("TYPBRIEF")));
        dialog.reject();
    });
    // The radio button is held as a pointer to member because the dialog it belongs to exists only
    // once the action has run.
    struct Case {
        const char *label;
        bool accept;
        QRadioButton *TFormBrieftypSelect::*choose;
        QString stored;
        QString shown;
    };
    // The cases run in order on one template that starts as "E". The cancelled one picks the other
    // type on purpose, so a stored "S" would show that cancelling was ignored. The last one leads
    // back from "S" to "E".
    const QList<Case> cases = {
        {"cancelled", false, &TFormBrieftypSelect::RadioSammel, QStringLiteral("E"), QStringLiteral("Einzelbrief")},
        {"collective", true, &TFormBrieftypSelect::RadioSammel, QStringLiteral("S"), QStringLiteral("Sammelbrief")},
        {"single", true, &TFormBrieftypSelect::RadioEinzel, QStringLiteral("E"), QStringLiteral("Einzelbrief")},
    };
    for (const Case &c : cases) {
        test::withModal<TFormBrieftypSelect>([&] { page.ActionType->trigger(); }, [&](TFormBrieftypSelect &dialog) {
            (dialog.*c.choose)->setChecked(true);
            if (c.accept)
                dialog.accept();
            else
                dialog.reject();
        });
        // Table and page are checked separately, since the combo box has to follow the change
        // without the template being chosen again.
        EXPECT_EQ(templateColumn(nr, "Brieftyp").toString(), c.stored) << c.label;
        EXPECT_EQ(page.ComboBriefart->currentText(), c.shown) << c.label;
    }
    form->reject();
}

// A template dragged onto the other list is switched there; a drop back on its own list or of
// anything else changes nothing.
TEST_P(AdminTemplatesTest, DraggingATemplateOntoTheOtherListSwitchesIt)
{
    const int nr = cVorlage->PutVorlage(QStringLiteral("Wanderbrief"));
    ASSERT_GT(nr, 0);
    auto form = open();
    TFrameAdminTemplates &page = *form->FrameTemplates;
    const QString name = QStringLiteral("WANDERBRIEF");
    // Gives "aktiv" or "inaktiv" for a template on one list, "aktivinaktiv" if it were on both and
    // an empty text if on neither. One comparison therefore also proves that the entry was moved
    // and not copied.
    const auto where = [&] {
        return QStringList{page.ListActive->findItems(name, Qt::MatchExactly).isEmpty() ? QString() : QStringLiteral("aktiv"),
                           page.ListInactive->findItems(name, Qt::MatchExactly).isEmpty() ? QString() : QStringLiteral("inaktiv")}
            .join(QString());
    };
    // `from` is the object name of the list the drag claims to come from, and `onto` is where it
    // is dropped.
    struct Case {
        const char *label;
        TTemplateList *onto;
        QString from;
        bool active;
        QString listed;
    };
    // Each case starts from the state the one before left: active, active, inactive, active. The
    // last drag carries a valid template name from an unknown source, so only the source can be
    // the reason why it is ignored.
    const QList<Case> cases = {
        {"own list", page.ListActive, page.ListActive->objectName(), true, QStringLiteral("aktiv")},
        {"to inactive", page.ListInactive, page.ListActive->objectName(), false, QStringLiteral("inaktiv")},
        {"to active", page.ListActive, page.ListInactive->objectName(), true, QStringLiteral("aktiv")},
        {"foreign drag", page.ListInactive, QStringLiteral("Explorer"), true, QStringLiteral("aktiv")},
    };
    for (const Case &c : cases) {
        drop(c.onto, c.from, name);
        EXPECT_EQ(templateColumn(nr, "Aktiv").toBool(), c.active) << c.label;
        EXPECT_EQ(where(), c.listed) << c.label;
    }
    // Switching and ignoring both happen without a message.
    EXPECT_TRUE(m_ui.texts().isEmpty()) << m_ui.texts().join(" | ").toStdString();
    form->reject();
}

// Runs each test on both backends and names the runs by database. The casts are there because the
// parameter type is int.
INSTANTIATE_TEST_SUITE_P(Backends, AdminTemplatesTest, ::testing::Values(int(dbtSqlite), int(dbtPostgres)), test::backendName);
