/*
 * Opens the program's windows on a form started with the sample databases, checks their captions,
 * texts and results, and grabs pictures of them. Most dialogs are parented to the fixture's
 * m_form, and questions and messages go through m_ui: a test queues answers there, lets the code
 * consume them and reads the recorded texts back. Two tests install a real WidgetInteraction
 * instead and must put m_ui back before they end. A modal dialog blocks its caller, so in those
 * tests a zero timer is queued beforehand and operates the dialog from inside its event loop.
 */
#include "ProgramRunFixture.h"

#include "clsError.h"
#include "clsSecurity.h"
#include "DocumentSession.h"
#include "frm_PasswordQuery.h"
#include "frmAdminPassChange.h"
#include "frmDebug.h"
#include "frmInfo.h"
#include "frmMandantSelect.h"
#include "frmPasswordDlg.h"
#include "frmSysInfo.h"
#include "SplashMain.h"
#include "uMainCommands.h"
#include "uPasswordHash.h"
#include "uQtTranslation.h"
#include "uRibbon.h"
#include "uVersion.h"
#include "WidgetInteraction.h"

#include "WindowPicture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace kelmirad;

namespace {

class WindowsTest : public test::ProgramRunTest {
protected:
    void SetUp() override
    {
        ProgramRunTest::SetUp();
        startWithSampleDatabases();
        // Drops whatever the program start left in m_ui, so that exact lists and counts of
        // messages cover only what the test itself causes.
        m_ui.clear();
    }
};

TEST_F(WindowsTest, EachRibbonPageExpandedAndCollapsedAndEachWindowIsGrabbed)
{
    // Indexed by page number, so it needs one entry for each ribbon page, in the ribbon's order. A
    // page added to the ribbon needs its name here as well.
    static const char *const names[] = {"start", "tools", "einstellungen", "wartung", "verwaltung"};
    m_form->resize(1400, 700);
    for (int page = 0; page < RibbonPages().size(); ++page) {
        m_form->Ribbon->setCurrentPage(page);
        // Each page gives two pictures, the open state first: page 0 yields ribbon-start-offen and
        // then ribbon-start-zu.
        for (const bool expanded : {true, false}) {
            m_form->Ribbon->setExpanded(expanded);
            test::grabToFile(m_form.get(), QStringLiteral("ribbon-%1-%2").arg(QLatin1String(names[page]),
                                                                           expanded ? QStringLiteral("offen") : QStringLiteral("zu")));
        }
    }
    // The loop leaves the ribbon collapsed, so it is opened again before the dialogs are built
    // over the form.
    m_form->Ribbon->setExpanded(true);

    // The dialogs are grabbed without being run modally, so they need neither queued answers nor a
    // timer. As locals they are destroyed before the fixture lets go of m_form, their parent,
    // which therefore does not try to delete them.
    TFormInfo info(m_form.get());
    test::grabToFile(&info, QStringLiteral("fenster-info"));
    TFormSysInfo sysInfo(m_form.get());
    test::grabToFile(&sysInfo, QStringLiteral("fenster-programminformation"));
    TFormDebug debug(m_form.get());
    debug.SetText(QStringLiteral("Schritt 3: Vorlage geöffnet"));
    test::grabToFile(&debug, QStringLiteral("fenster-debug"));
    TPasswordDlg password(m_form.get());
    password.SetPasswordQueryCaption(QStringLiteral("Adminpasswort eingeben:"));
    test::grabToFile(&password, QStringLiteral("fenster-passwort"));
    TFormAdminPassChange change(m_form.get());
    test::grabToFile(&change, QStringLiteral("fenster-admin-passwort"));
    Tfrm_PasswordQuery query(m_form.get());
    query.SetFormCaption(QStringLiteral("System-Passwort"));
    test::grabToFile(&query, QStringLiteral("fenster-passwortabfrage"));
}

TEST_F(WindowsTest, TheWindowsShowWhatTheyAreFor)
{
    TFormInfo info(m_form.get());
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(info.LabelVersion->text(), QStringLiteral("Version: ") + GetVersionString());
    EXPECT_TRUE(info.LabelBuild->text().startsWith(QStringLiteral("Build: ")));

    TFormSysInfo sysInfo(m_form.get());
    EXPECT_EQ(sysInfo.windowTitle(), QStringLiteral("Programminformation"));
    EXPECT_EQ(sysInfo.EditProgrammversion->text(), GetVersionString());
    EXPECT_EQ(sysInfo.EditDBVersion->text(), CentralVar().IniRec.DBVersion);
    // Without this check the comparison above would also pass with two empty strings.
    EXPECT_FALSE(sysInfo.EditDBVersion->text().isEmpty());
    QStringList report;
    // Builds a second report from the same state and session version. The window must hold the
    // same lines in xLines and show them in the memo joined by line feeds.
    CentralVar().GetSystem(report, documentSession().version());
    EXPECT_EQ(sysInfo.xLines, report);
    EXPECT_EQ(sysInfo.MemoSetup->toPlainText(), report.join(QLatin1Char('\n')));
    // Makes sure the two equal reports are not simply both empty.
    EXPECT_TRUE(report.contains(QStringLiteral("[Datenbank]")));
}

TEST_F(WindowsTest, TheSavedSystemReportEqualsTheReportAndACancelWritesNothing)
{
    TFormSysInfo sysInfo(m_form.get());
    const QString folder = m_dir.filePath(QStringLiteral("bericht"));
    QDir().mkpath(folder);

    // The answer carries no extension, yet the file is looked up below as einstellungen.txt:
    // SaveSettings adds the ending.
    m_ui.pushAnswer(folder + QStringLiteral("/einstellungen"));
    EXPECT_TRUE(sysInfo.SaveSettings());
    EXPECT_EQ(m_ui.texts("file"), QStringList{QStringLiteral("Einstellungen speichern")});
    QFile saved(folder + QStringLiteral("/einstellungen.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Each line is terminated, the last one too: the lines a and b are stored as "a\nb\n", hence
    // the extra line feed after the join.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), sysInfo.xLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // Cancelled: nothing written; a file that cannot be written: a message and no file.
    EXPECT_FALSE(sysInfo.SaveSettings());
    // The folder "fehlt" is not created, so opening the file for writing must fail. The call
    // before this one had no answer queued, which counts as cancelling.
    m_ui.pushAnswer(folder + QStringLiteral("/fehlt/einstellungen.txt"));
    EXPECT_FALSE(sysInfo.SaveSettings());
    // One error for both failed calls together: the failed write reports itself, the cancelled one
    // stays silent.
    EXPECT_EQ(m_ui.texts("error").size(), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("einstellungen.txt")});
}

TEST_F(WindowsTest, ThePasswordPromptAllowsThreeAttemptsAndPresetModeTakesTheText)
{
    // In mCheck mode xPassword holds the hash made here, and the typed text is checked against it.
    // In mPreset mode further down the same field holds the plain text.
    const QString code = TPasswordHash::Make(QStringLiteral("klomby"));
    // The answers are handed out in order, one per attempt. An invalid QVariant, as in the last
    // case, stands for cancelling the prompt.
    struct Case {
        QList<QVariant> answers;
        bool accepted;
        QStringList errors;
    } cases[] = {
        {{QStringLiteral("klomby")}, true, {}},
        {{QStringLiteral("x"), QStringLiteral("klomby")}, true, {QStringLiteral("Falsches Passwort.")}},
        {{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
         false,
         {QStringLiteral("Falsches Passwort."), QStringLiteral("Falsches Passwort."), QStringLiteral("Falsches Passwort. 3. Fehlversuch.")}},
        {{QStringLiteral("x"), QVariant()}, false, {QStringLiteral("Falsches Passwort.")}},
    };
    for (const Case &c : cases) {
        m_ui.clear();
        for (const QVariant &answer : c.answers)
            m_ui.pushAnswer(answer);
        // A new prompt for each case, because xcn accumulates the failed attempts of one prompt.
        TPasswordPrompt prompt;
        prompt.xPassword = code;
        EXPECT_EQ(prompt.ShowModal(mCheck), c.accepted);
        EXPECT_EQ(m_ui.texts("error"), c.errors);
        // An empty queue shows that the prompt asked as often as expected: in the third case it
        // takes x, y and z.
        EXPECT_EQ(m_ui.pendingAnswers(), 0);
        // Only wrong texts count. After x and a cancel there is one error and xcn is 1, not 2.
        EXPECT_EQ(prompt.xcn, c.errors.size());
    }

    m_ui.clear();
    TPasswordPrompt preset;
    preset.xPassword = QStringLiteral("Paket2024");
    m_ui.pushAnswer(QStringLiteral("anders"));
    // Preset mode compares nothing: the entered text replaces xPassword and is accepted. The
    // second call finds the queue empty, returns false and must leave "anders" in place.
    EXPECT_TRUE(preset.ShowModal(mPreset));
    EXPECT_EQ(preset.xPassword, QStringLiteral("anders"));
    EXPECT_FALSE(preset.ShowModal(mPreset)) << "cancelled";
    EXPECT_EQ(preset.xPassword, QStringLiteral("anders"));
}

TEST_F(WindowsTest, ThePasswordQueryClosesOnlyOnTwoEqualTexts)
{
    // In the first case the texts differ, yet the message about a missing password is expected, so
    // a missing entry must be detected before the two fields are compared.
    struct Case {
        const char *first;
        const char *second;
        bool accepted;
        QStringList information;
    } cases[] = {
        {"", " ", false, {QStringLiteral("Sie haben noch kein Passwort eingegeben.")}},
        {"abc", "abd", false, {QStringLiteral("Die Passwörter sind verschieden.")}},
        {"abc", "abc", true, {}},
    };
    for (const Case &c : cases) {
        m_ui.clear();
        Tfrm_PasswordQuery query(m_form.get());
        query.EditPassword->setText(QString::fromLatin1(c.first));
        query.EditPasswordRepeat->setText(QString::fromLatin1(c.second));
        query.Validate();
        // The dialog is never run, so its result stays at Rejected unless Validate() accepts it.
        EXPECT_EQ(query.result() == QDialog::Accepted, c.accepted) << c.first;
        EXPECT_EQ(m_ui.texts("information"), c.information) << c.first;
        EXPECT_TRUE(m_ui.texts("error").isEmpty());
    }
}

TEST_F(WindowsTest, DebugModeShowsTheDebugWindowThroughTheInteraction)
{
    WidgetInteraction widgets(m_form.get());
    setInteraction(&widgets);
    QString seenTitle;
    QString seenText;
    // Queued before DEBUG() is called, because that call returns only after the dialog closes.
    // accept() ends the dialog's loop, and the captured locals are still alive since this function
    // is waiting in DEBUG().
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TFormDebug *>(QApplication::activeModalWidget())) {
            seenTitle = dialog->windowTitle();
            seenText = dialog->LabelText->text();
            dialog->accept();
        }
    });
    CentralVar().DebugMode = true;
    cError->DEBUG(QStringLiteral("Brief 17 erzeugt"));
    // Put back before widgets goes out of scope, so that no pointer to a dead object stays
    // installed and the second DEBUG() call would be recorded in m_ui.
    setInteraction(&m_ui);
    EXPECT_EQ(seenTitle, QStringLiteral("DEBUG-Mode"));
    EXPECT_EQ(seenText, QStringLiteral("Brief 17 erzeugt"));

    CentralVar().DebugMode = false;
    cError->DEBUG(QStringLiteral("unsichtbar"));
    // m_ui has been empty since SetUp, as the first message went to the real window. With
    // DebugMode off, nothing may reach it either.
    EXPECT_TRUE(m_ui.texts().isEmpty());
}

TEST_F(WindowsTest, TheTenantChoiceAnswersWithThePickedRowEvenWhenNamesRepeat)
{
    WidgetInteraction widgets(m_form.get());
    setInteraction(&widgets);
    // The list puts its own "Standard" entry at row 0, so names[i] stands at row i + 1. Row 2 is
    // the second "Nord"; an answer found by text would give 1. In the second case a tenant itself
    // is called "Standard", and row 1 must not be taken for row 0.
    const struct {
        QStringList names;
        int row;
    } cases[] = {
        {{QStringLiteral("Nord"), QStringLiteral("Nord")}, 2},
        {{QStringLiteral("Standard")}, 1},
        {{QStringLiteral("Nord"), QStringLiteral("Süd")}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        QString title;
        QStringList shown;
        // A double click on the row takes it.
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            auto *list = dialog ? dialog->findChild<QListWidget *>() : nullptr;
            if (!list)
                return;
            title = dialog->windowTitle();
            for (int i = 0; i < list->count(); ++i)
                shown << list->item(i)->text();
            // visualItemRect() is in viewport coordinates, so the mouse events must go to the
            // viewport and not to the list itself.
            const QRect rect = list->visualItemRect(list->item(c.row));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        });
        EXPECT_EQ(TFormMandantSelect::MyShowModal(c.names), c.row);
        EXPECT_EQ(title, QStringLiteral("Mandantenauswahl"));
        // Checked after the dialog has closed, from the copies that the timer made while it was
        // open.
        EXPECT_EQ(shown, QStringList{QStringLiteral("Standard")} + c.names);
    }
    setInteraction(&m_ui);
}

TEST_F(WindowsTest, QuestionBoxesSayJaNeinAndAbbrechenWithQtsGermanTranslation)
{
    // Must exist before the message box is built, since the button texts are translated on
    // creation. When the pointer goes, the destroyed translator is removed from the application,
    // so later tests are not affected.
    const std::unique_ptr<QTranslator> german = InstallQtGerman();
    ASSERT_TRUE(german) << "qt6-translations-l10n must be installed (scripts/install-deps.sh)";
    QMessageBox box(QMessageBox::Question, QStringLiteral("Kelmirad"), QStringLiteral("Fortfahren?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList texts;
    // The ampersand marks the shortcut letter and is removed before comparing, so the test does
    // not depend on which letter the translation picks.
    for (const QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        texts << box.button(button)->text().remove(QLatin1Char('&'));
    EXPECT_EQ(texts, (QStringList{"Ja", "Nein", "Abbrechen"}));
}

TEST_F(WindowsTest, TheSplashWidensForALongLine)
{
    SplashMain splash;
    splash.show();
    const QString line = QStringLiteral("Öffne ") + QString(12, QLatin1Char('x')) + QStringLiteral("/Datenbank/Kelmirad-Hauptdatenbank-des-Mandanten.db3");
    splash.setItem(8, line, true);
    // Lets the pending layout and resize events run; before that the label may still have its old
    // width.
    QApplication::processEvents();
    QLabel *shown = nullptr;
    for (QLabel *label : splash.findChildren<QLabel *>())
        if (label->text() == line)
            shown = label;
    ASSERT_TRUE(shown);
    // A label at least as wide as its size hint does not cut the text. The next check is needed as
    // well, since a wide enough label could still run past the splash's right edge.
    EXPECT_GE(shown->width(), shown->sizeHint().width()) << "the whole line is visible";
    EXPECT_LE(shown->geometry().right(), splash.width());
}

} // namespace
