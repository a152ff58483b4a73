/*
 * Drives the data center frame and its dialogs the way a user does: mouse clicks, context menu
 * events and drops go in, and the checks read back widgets, scripted dialogs, shown messages and
 * database rows. The fixture sets the globals the frame works with, builds the frame on top of the
 * logic fixture and offers helpers that find tree nodes by their exact caption. A test first
 * scripts the answers of the dialogs, then sets the filter boxes and loads a run. Captions carry
 * counts that depend on those boxes, so the loading steps and the captions used later in a test
 * belong together.
 */
#include "DataCenterLogicFixture.h"

#include "frmAdresseEdit.h"
#include "frmDCGroup.h"
#include "frmDCProfil.h"
#include "frmDatacenter.h"
#include "frmDokSuche.h"
#include "clsError.h"
#include "clsLog.h"
#include "uBusyState.h"
#include "uInterfaceAdmin.h"
#include "uTreeListSettingsService.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDir>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

using namespace kelmirad;
using kelmirad::test::DataCenterLogicTest;

namespace {

// Grabs a window into the test build folder for review: written and not of one colour.
void grab(QWidget &widget, const QString &name, bool resize = true)
{
    // The larger of hint and minimum is taken per dimension: a hint of 500 x 500 becomes 640 x
    // 500. Menus are grabbed with resize off, so that they keep the size they opened with.
    if (resize)
        widget.resize(widget.sizeHint().expandedTo(QSize(640, 420)));
    // The widget has to be shown and pending events handled first, so that layout and page changes
    // are done when the picture is taken.
    widget.show();
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    // The name has no backend in it, so a later run of the same test with another parameter writes
    // over the picture.
    const QString file = QDir::current().filePath(QStringLiteral("datacenter-") + name + QStringLiteral(".png"));
    // An ASSERT in a helper leaves the helper only; the calling test goes on after a failed save.
    ASSERT_TRUE(image.save(file)) << file.toStdString();
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    // Looks at each third pixel in both directions and stops at the first that differs from the
    // corner. The stop is needed in both loop conditions, since a later pixel equal to the corner
    // would set the flag back to false.
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << name.toStdString() << " is blank";
}

// Gives the captions from top to bottom, so that a comparison covers the order of the entries as
// well as their presence.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Drops the entry of a list's row onto a row of a list, or below its last entry, with the data
// the source list gives a drag.
void dropEntry(QListWidget *from, int fromRow, TLevelList *onto, int ontoRow)
{
    // The model hands over a newly made object that belongs to the caller, hence the unique_ptr.
    const std::unique_ptr<QMimeData> mime(from->model()->mimeData({from->model()->index(fromRow, 0)}));
    ASSERT_TRUE(mime);
    // A row equal to the count means "below the last entry": the point is then 5 pixels from the
    // left and 2 above the bottom edge, which needs the list to be taller than its entries. With 4
    // entries, row 4 is such a drop, row 3 hits the last entry.
    const QPoint at = ontoRow < onto->count() ? onto->visualItemRect(onto->item(ontoRow)).center() : QPoint(5, onto->viewport()->height() - 2);
    // True is expected for refused moves as well: the drops of a fifth level and of the last level
    // also come through here. Whether an entry moved must be read from the lists and the messages.
    EXPECT_TRUE(onto->DropLevel(mime.get(), at));
}

// Holds the frame under test and the ways to operate it. The globals set here borrow objects of
// the fixture and own nothing, so the order in SetUp and TearDown matters.
class DataCenterWidgets : public DataCenterLogicTest {
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp runs to have an effect there. The tests reach the
        // logic through the frame instead.
        createCenter = false;
        DataCenterLogicTest::SetUp();
        // A skip or a fatal failure in the base ends only the base function. Without this return
        // the frame would be built on objects that may not have been created.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The globals are in place before the frame is constructed and initialised, so that it can
        // already use them then.
        DCTree = tree.get();
        cDCProfil = profil.get();
        cDokSearch = &search;
        frame = std::make_unique<TFrameDataCenter>();
        frame->resize(1200, 700);
        // The scripted dialogs are passed by address and answer in place of real windows; they
        // must outlive the frame.
        frame->MyInit(nullptr, &dialogs);
        frame->show();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the frame goes while the globals still point to living objects,
        // then the globals are cleared, and the base releases the objects last. GoogleTest calls
        // this after a skipped SetUp too, where resetting an empty pointer does nothing.
        frame.reset();
        DCTree = nullptr;
        cDCProfil = nullptr;
        cDokSearch = nullptr;
        DataCenterLogicTest::TearDown();
    }
    // Searches the whole tree for the complete caption, including the count in brackets, and takes
    // the first hit. A missing node is reported as a failure and gives an invalid index, so the
    // test goes on with that index.
    QModelIndex indexOf(const QString &text)
    {
        TDCTreeModel *model = frame->Logic()->Model();
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_FALSE(found.isEmpty()) << text.toStdString();
        return found.value(0);
    }
    // Clicks a node like a user would, with Control to add it to the selection. The index is
    // looked up anew by caption on each call, so no index has to survive a reload of the tree.
    void clickNode(const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QModelIndex index = indexOf(text);
        // A node inside a closed branch has no rectangle to click, so its parents are opened
        // first, from the nearest one up to the root.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            frame->TreeView->expand(up);
        // The rectangle is in viewport coordinates. The node must be scrolled into view before it
        // is read, or the click could land outside the visible part.
        frame->TreeView->scrollTo(index);
        QTest::mouseClick(frame->TreeView->viewport(), Qt::LeftButton, modifiers, frame->TreeView->visualRect(index).center());
    }

    // A right-click on the node (or on a cell of the paper grid): the menu it opens, or null.
    QMenu *rightClick(QAbstractItemView *view, const QModelIndex &index)
    {
        // Removes the menu of an earlier right-click, so that a null result means that no menu
        // opened this time. A QMenu pointer returned before is invalid from here on.
        delete frame->ContextMenu();
        view->scrollTo(index);
        const QPoint pos = view->visualRect(index).center();
        // The event goes to the viewport, which has the coordinates visualRect uses; the global
        // position is needed besides, since menus open in screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &event);
        QCoreApplication::processEvents();
        return frame->ContextMenu();
    }
    // Opens the parents like clickNode but does not click first, so the tests can see what the
    // right-click alone does to the selection.
    QMenu *rightClickNode(const QString &text)
    {
        const QModelIndex index = indexOf(text);
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            frame->TreeView->expand(up);
        return rightClick(frame->TreeView, index);
    }
    // The menu as lines "caption" or "caption (aus)" for a disabled entry; submenus indented.
    static QStringList entries(const QMenu *menu, const QString &indent = QString())
    {
        QStringList out;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                out << indent + "-";
                continue;
            }
            out << indent + action->text() + (action->isEnabled() ? "" : " (aus)");
            // Submenus are listed right after their caption with two more blanks per level, so a
            // disabled entry in one reads "  Öffnen (aus)".
            if (action->menu())
                out << entries(action->menu(), indent + "  ");
        }
        return out;
    }
    // Looks at the direct entries only, not into submenus, and gives the first with this exact
    // text or null. Callers pass the bare caption, without the "(aus)" that entries() adds.
    static QAction *find(const QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    std::unique_ptr<TFrameDataCenter> frame;
};

TEST_P(DataCenterWidgets, TheFrameFollowsTheSelection)
{
    // The answer for the run selection dialog must be ready before the button that opens it is
    // clicked.
    dialogs.selection = {1};
    // Only this filter box is clicked here, so the run node reads "Herbst (3)" further down. Tests
    // that check the two other boxes as well find the same node as "Herbst (5)".
    QTest::mouseClick(frame->CheckGedruckt, Qt::LeftButton);
    QTest::mouseClick(frame->ButtonAuswahlAktionen, Qt::LeftButton);
    ASSERT_EQ(frame->Logic()->Model()->rowCount(), 1);
    EXPECT_EQ(dialogs.captions, QStringList{"Zu ladende Aktionen wählen"});

    clickNode("Berater: 101 01 01 Adam, Anna (2)");
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Berater));
    // The page shows the bare name, while the node's caption puts the number 101 01 01 in front
    // and the count behind it.
    EXPECT_EQ(qobject_cast<QLineEdit *>(frame->field(TDCPage::Berater, "Name"))->text(), "Adam, Anna");

    // A click on another tab changes nothing.
    QTabBar *tabs = frame->Pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(int(TDCPage::Kunde)).center());
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Berater));
    // Setting the index from code is turned back as well, so the page cannot drift from the
    // selected node whichever way the tab is changed.
    frame->Pages->setCurrentIndex(int(TDCPage::Kunde));
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Berater));

    // Siblings together hide the pages; a node of another branch is not taken in.
    clickNode("Berater: 101 01 02 Berg, Bernd (1)", Qt::ControlModifier);
    EXPECT_TRUE(frame->LabelMulti->isVisible());
    EXPECT_FALSE(frame->Pages->isVisible());
    // A plain click ends the multiple selection, so the label for several nodes disappears again.
    clickNode("Vorlage: Erinnerung (1)");
    EXPECT_FALSE(frame->LabelMulti->isVisible());
    clickNode("Dokument: 2", Qt::ControlModifier);
    EXPECT_EQ(frame->TreeView->selectionModel()->selectedRows().size(), 1) << "not a sibling";
    EXPECT_FALSE(frame->LabelMulti->isVisible());
    // The refused addition does not keep the old node either: the letter just clicked is the one
    // left selected, and its page is shown.
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Dokument));

    frame->ExpandAll();
    EXPECT_TRUE(frame->TreeView->isExpanded(indexOf("Vorlage: Anschreiben (1)")));
    frame->CollapseAll();
    EXPECT_FALSE(frame->TreeView->isExpanded(indexOf("Aktion: 1 - 05.03.2024 - Herbst (3)")));

    // One scripted search with 5 in its second field; the hit checked below is letter 5.
    dialogs.searches = {{"", "5", ""}};
    QTest::mouseClick(frame->ButtonSuchen, Qt::LeftButton);
    EXPECT_EQ(dialogs.searchDialogs, 1);
    ASSERT_EQ(frame->TreeView->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(frame->TreeView->currentIndex().data().toString(), "Dokument: 5") << "the hit is expanded to and selected";
    // CollapseAll has just closed the tree, so an open parent here is the work of the search.
    EXPECT_TRUE(frame->TreeView->isExpanded(frame->TreeView->currentIndex().parent()));
}

TEST_P(DataCenterWidgets, AFailureInAHandlerIsShownAndLoggedAndTheFrameGoesOn)
{
    // As in the program: a severe report raises, and the daily log is written.
    QTemporaryDir logFolder;
    // The folder is declared before the log and therefore removed after it, once the log object is
    // gone.
    TsbLog log(logFolder.path());
    // The global borrows the local log and must be null again before this function ends.
    cLog = &log;
    cError->SetInteractive(true);
    dialogs.selection = {1};
    QTest::mouseClick(frame->CheckGedruckt, Qt::LeftButton);
    QTest::mouseClick(frame->ButtonAuswahlAktionen, Qt::LeftButton);
    ASSERT_EQ(frame->Logic()->Model()->rowCount(), 1);
    // Another workstation removed the branches since the tree was read.
    db().exec(QStringLiteral("DELETE FROM GST"));

    // The tree was read before the delete, so the node is still found by its caption. The failure
    // comes when the click makes the frame follow the selection.
    clickNode("Berater: 101 01 01 Adam, Anna (2)");
    cError->SetInteractive(false);
    cLog = nullptr;
    const QStringList errors = ui.texts(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1) << ui.texts().join(" | ").toStdString();
    EXPECT_TRUE(errors.first().startsWith("FEHLER - frmDatacenter: Fehlercode 102")) << errors.first().toStdString();
    QFile file(log.fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The log holds UTF-16, two bytes for each code unit, so 200 bytes are read as 100 units.
    // fromUtf16 takes a byte order mark into account if there is one.
    const QString logged = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    EXPECT_TRUE(logged.contains(errors.first())) << logged.toStdString();

    // The next click must work as usual and add no report: the page changes and the number of
    // errors stays at one.
    clickNode("Vorlage: Erinnerung (1)");
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Vorlage));
    EXPECT_EQ(ui.texts(QStringLiteral("error")).size(), 1);
}

TEST_P(DataCenterWidgets, EveryWindowAndPageForReview)
{
    ASSERT_EQ(ini->xBaseSettings.xBriefChangeErlaubt->Write(true), 1);
    insertPaperRow(5, 1, 1, "Bilanz 2023");
    dialogs.selection = {1};
    frame->CheckGedruckt->setChecked(true);
    frame->CheckGesendet->setChecked(true);
    frame->CheckBlockiert->setChecked(true);
    // With the three boxes checked the load brings more letters than with one: "Berg, Bernd"
    // counts 3 here and 1 in the test that clicks only CheckGedruckt. The captions below rely on
    // this.
    frame->LoadAktion(true);
    frame->ExpandAll();
    const char *nodes[][2] = {{"Aktion: 1 - 05.03.2024 - Herbst (5)", "aktion"}, {"Berater: 101 01 02 Berg, Bernd (3)", "berater"},
                              {"Vorlage: Erinnerung (1)", "vorlage"}, {"Dokument: 5", "dokument"}, {"Kunde: Karl Klein jun.", "kunde"}};
    for (const auto &node : nodes) {
        clickNode(QString::fromUtf8(node[0]));
        grab(*frame, QString::fromUtf8(node[1]));
    }
    clickNode("Dokument: 5");
    // The recipient is reached as the parent of letter 5 instead of by caption. The click on the
    // letter just before has opened that branch, so its rectangle is valid.
    const QModelIndex recipient = indexOf("Dokument: 5").parent();
    QTest::mouseClick(frame->TreeView->viewport(), Qt::LeftButton, Qt::NoModifier, frame->TreeView->visualRect(recipient).center());
    EXPECT_EQ(frame->Pages->currentIndex(), int(TDCPage::Empfaenger));
    grab(*frame, "empfaenger");
    // The one row is the paper inserted for letter 5 at the start.
    EXPECT_EQ(frame->GridUnterlagen->rowCount(), 1);

    TFormDokSuche suche;
    grab(suche, "dokumentsuche");
    TFrm_AdresseEdit adresse;
    adresse.DataToGui({"Weg 1\r\n12345 Ort", "Sehr geehrte Frau", "", "a@example.de", "", ""});
    grab(adresse, "adresse");
    TFormDCProfil name(TFormDCProfil::Mode::Speichern, {"Standard", "Eigenes"}, "Eigenes");
    grab(name, "profil");
    TFormDCGroup group(db(), *profil);
    grab(group, "profileinstellungen");
    // The picture before the loop shows the dialog as it opens. The loop turns to the pages from
    // index 1 on and puts the index into the name, as in datacenter-profileinstellungen-1.png.
    for (int page = 1; page < group.Pages->count(); ++page) {
        group.Pages->setCurrentIndex(page);
        grab(group, QStringLiteral("profileinstellungen-%1").arg(page));
    }
}

TEST_P(DataCenterWidgets, ContextMenusByRightClick)
{
    insertPaperRow(5, 1, 1, "Bilanz 2023");
    dialogs.selection = {1};
    frame->CheckGedruckt->setChecked(true);
    frame->CheckGesendet->setChecked(true);
    frame->CheckBlockiert->setChecked(true);
    frame->LoadAktion(true);

    // Nothing has been clicked before, so the current node checked below can come only from the
    // right-click.
    QMenu *menu = rightClickNode("Aktion: 1 - 05.03.2024 - Herbst (5)");
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(frame->TreeView->currentIndex().data().toString(), "Aktion: 1 - 05.03.2024 - Herbst (5)") << "the node under the mouse is selected";
    const QStringList runMenu = entries(menu);
    // The first four lines are one plain entry, the mail submenu and its two entries; the submenu
    // is disabled together with its content.
    EXPECT_EQ(runMenu.mid(0, 4), (QStringList{"Drucken", "Kundenmail (aus)", "  E-Mailversand an Kunden (aus)",
                                              "  E-Mailversand an Kunden validieren (aus)"}))
        << "customer mail is not connected";
    EXPECT_TRUE(runMenu.contains("Blockieren"));
    EXPECT_TRUE(runMenu.contains("Umbenennen"));
    EXPECT_TRUE(runMenu.contains("Löschen"));
    EXPECT_TRUE(runMenu.contains("-"));
    EXPECT_TRUE(runMenu.contains("Liste OE-Routing")) << "lists are connected";
    EXPECT_TRUE(runMenu.contains("  Öffnen (Empf) (aus)")) << "the advisers' list of the run is opened on an adviser";
    grab(*menu, "menu-aktion", false);
    // Hidden before the next clicks, so that no popup stays open over the tree. The object itself
    // lives until the next right-click deletes it.
    menu->hide();

    // Two advisers selected: a right-click on one of them keeps both.
    clickNode("Berater: 101 01 01 Adam, Anna (2)");
    clickNode("Berater: 101 01 02 Berg, Bernd (3)", Qt::ControlModifier);
    menu = rightClickNode("Berater: 101 01 02 Berg, Bernd (3)");
    ASSERT_TRUE(menu);
    EXPECT_EQ(frame->TreeView->selectionModel()->selectedRows().size(), 2);
    EXPECT_TRUE(entries(menu).contains("Blockierung aufheben"));
    EXPECT_TRUE(entries(menu).contains("Drucken"));
    menu->hide();

    // A letter: blocking from its menu, counts and page follow.
    menu = rightClickNode("Dokument: 5");
    ASSERT_TRUE(menu);
    EXPECT_EQ(frame->TreeView->selectionModel()->selectedRows().size(), 1) << "a node outside the selection becomes the selection";
    EXPECT_EQ(entries(menu), (QStringList{"Öffnen", "Drucken", "Neu erzeugen", "Blockieren", "Blockierung aufheben",
                                          "Dokument verschieben", "Liste Steuerberater (aus)", "  Öffnen (aus)", "  Neu erzeugen (aus)"}));
    grab(*menu, "menu-dokument", false);
    QAction *block = find(menu, "Blockieren");
    ASSERT_TRUE(block);
    // Runs the entry as if it had been chosen. The block must then be in the stored letter and
    // also on the open page, without another click on the node.
    block->trigger();
    EXPECT_TRUE(Database::normalise(letterValue(5, "NichtDruckbar"), QMetaType::Bool).toBool());
    EXPECT_TRUE(qobject_cast<QCheckBox *>(frame->field(TDCPage::Dokument, "Blockiert"))->isChecked());

    // The paper grid of a customer.
    clickNode("Kunde: Karl Klein jun.");
    ASSERT_EQ(frame->GridUnterlagen->rowCount(), 1);
    menu = rightClick(frame->GridUnterlagen, frame->GridUnterlagen->model()->index(0, 0));
    ASSERT_TRUE(menu);
    // The two entries exclude each other: a paper that is not suppressed offers only the
    // suppression.
    EXPECT_EQ(entries(menu), (QStringList{"Unterdrücken", "Unterdrückung aufheben (aus)"}));
    menu->hide();
    menu = rightClickNode("Kunde: Karl Klein jun.");
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Kunde blockieren", "Kunde Blockierung aufheben", "Berater-OE ändern"}));
    menu->hide();

    // A letter dropped in the tree goes to the letter move, which refuses a template as target.
    EXPECT_EQ(frame->TreeView->dragDropMode(), QAbstractItemView::DragDrop);
    // Drops the messages recorded so far, since the check after the drop compares the complete
    // list.
    ui.clear();
    TDCTreeModel *model = frame->Logic()->Model();
    const QModelIndex letter = indexOf("Dokument: 5");
    const std::unique_ptr<QMimeData> dragged(model->mimeData({letter}));
    // Row and column -1 mean a drop onto the parent itself, not between its children. Two levels
    // above the letter, past its recipient, is the template.
    EXPECT_FALSE(model->dropMimeData(dragged.get(), Qt::MoveAction, -1, -1, letter.parent().parent()));
    EXPECT_EQ(ui.texts(), QStringList{"Ziel kann nur ein Berater oder Sachbearbeiter sein."});

    // While a job runs: no menu, no dragging, no loading.
    {
        // The job counts as running while this object lives; the closing brace ends it, and the
        // checks after the block expect the controls to be usable again.
        const TBusyScope job;
        // Null is a real answer here, because rightClick has deleted the menu left from the step
        // before.
        EXPECT_EQ(rightClickNode("Dokument: 5"), nullptr);
        EXPECT_FALSE(frame->TreeView->dragEnabled());
        for (QWidget *w : std::initializer_list<QWidget *>{frame->ButtonLetzteAktion, frame->ButtonAuswahlAktionen, frame->ButtonReload,
                                                           frame->ButtonProfile, frame->ButtonSuchen, frame->ButtonAdresseAendern,
                                                           frame->CheckOriginaladresse, frame->ButtonMemo})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " " << w->property("text").toString().toStdString();
    }
    EXPECT_TRUE(frame->TreeView->dragEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{frame->ButtonLetzteAktion, frame->ButtonProfile, frame->ButtonSuchen,
                                                       frame->ButtonAdresseAendern, frame->CheckOriginaladresse, frame->ButtonMemo})
        EXPECT_TRUE(w->isEnabled()) << w->property("text").toString().toStdString();
    EXPECT_NE(rightClickNode("Dokument: 5"), nullptr);
}

TEST_P(DataCenterWidgets, TheAddressDialogChecksTheMailAddresses)
{
    TFrm_AdresseEdit dialog;
    // The fourth value is the mail address. It has an "@" but nothing behind it, and that is
    // refused.
    dialog.DataToGui({"Weg 1\r\nOrt", "", "", "kein-at-zeichen@", "", ""});
    EXPECT_FALSE(dialog.CheckInput());
    EXPECT_TRUE(ui.hasShown("Das Format der E-Mail Adresse ist ungültig!"));
    dialog.EditMailAn->setText("zoe@example.de");
    EXPECT_TRUE(dialog.CheckInput());
    // The address must come back with the same CR LF between its lines as it was given.
    EXPECT_EQ(dialog.GuiToData().Adresse, "Weg 1\r\nOrt");
}

TEST_P(DataCenterWidgets, TheNameDialogRefusesStandardAndBlanks)
{
    TFormDCProfil dialog(TFormDCProfil::Mode::Neu, {"Standard", "Eigenes"}, "Eigenes");
    EXPECT_EQ(dialog.windowTitle(), "Profil - Neu");
    EXPECT_EQ(dialog.ButtonOK->text(), "Neu");
    // Blanks count as no name, and the reserved name is recognised in capitals too. Each refusal
    // gives one message, which the list below checks in this order.
    for (const char *refused : {"   ", "STANDARD"}) {
        dialog.EditName->setText(QString::fromUtf8(refused));
        EXPECT_FALSE(dialog.CheckInput()) << refused;
    }
    EXPECT_EQ(ui.texts(), (QStringList{"Bitte Profilnamen eingeben oder auswählen.", "Profil <Standard> kann nicht verändert werden."}));
    QTest::mouseClick(dialog.ListProfile->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dialog.ListProfile->visualItemRect(dialog.ListProfile->item(0)).center());
    // The loop has left "STANDARD" in capitals in the box. A copied entry would read "Standard",
    // so the spelling tells the two cases apart.
    EXPECT_EQ(dialog.EditName->text(), "STANDARD") << "\"Standard\" is not copied";
    QTest::mouseClick(dialog.ListProfile->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dialog.ListProfile->visualItemRect(dialog.ListProfile->item(1)).center());
    EXPECT_EQ(dialog.EditName->text(), "Eigenes");
    EXPECT_TRUE(dialog.CheckInput());
}

TEST_P(DataCenterWidgets, TheProfileDialogsFlows)
{
    TFormDCGroup group(db(), *profil);
    QStringList asked;
    std::optional<QString> answer = QStringLiteral("Eigenes");
    // Stands in for the name dialog, which would block the test: it notes the mode it was asked
    // for and returns the prepared name.
    group.AskName = [&](TFormDCProfil::Mode mode) {
        asked << (mode == TFormDCProfil::Mode::Neu ? "Neu" : "Speichern");
        return answer;
    };
    group.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(group.cbProfil->currentText(), "Standard");
    // The standard profile already uses the maximum of four levels, so the next move to the used
    // list must fail.
    EXPECT_EQ(group.ListUsed->count(), 4);
    EXPECT_FALSE(group.ButtonSpeichern->isEnabled());

    // A fifth level and taking out the last one are refused.
    EXPECT_FALSE(group.MoveToUsed(0));
    EXPECT_TRUE(ui.hasShown("Es sind nur max. 4 Gruppierungsebenen erlaubt."));
    // Three of the four levels can be taken out; the one that is left must stay.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(group.MoveToAvailable(0));
    EXPECT_FALSE(group.MoveToAvailable(0));
    EXPECT_TRUE(ui.hasShown("Es muß mindestens eine Gruppierungsebene verbleiben."));
    EXPECT_TRUE(group.ButtonSpeichern->isEnabled());

    // Changes to "Standard" are saved under a new name only.
    ui.pushConfirm(true);
    QTest::mouseClick(group.ButtonSpeichern, Qt::LeftButton);
    EXPECT_EQ(asked, QStringList{"Speichern"});
    // FindProfil gives 2 for the new profile; for a name that does not exist it gives 0, as the
    // check after the deletion shows.
    EXPECT_EQ(profil->FindProfil("Eigenes"), 2);
    EXPECT_EQ(group.cbProfil->currentText(), "Eigenes");
    EXPECT_EQ(CentralVar().QuickFilter.LastProfil, "Eigenes");
    ASSERT_EQ(profil->Open("Eigenes"), 1);
    // Open loads the profile into the shared DCStatus, so each check must follow its own Open: the
    // saved profile has the one level left above, the standard one still has four.
    EXPECT_EQ(profil->DCStatus.DCcnGroup, 1);
    ASSERT_EQ(profil->Open("Standard"), 1);
    EXPECT_EQ(profil->DCStatus.DCcnGroup, 4) << "Standard unchanged";

    // A filter switched on without entries keeps the dialog open.
    group.PanelBerater.Check->setChecked(true);
    EXPECT_FALSE(group.Schliessen());
    EXPECT_TRUE(ui.hasShown("Sie haben den Beraterfilter aktiviert, aber keine Berater eingetragen.\nBitte korrigieren Sie Ihre Eingabe."));
    group.PanelBerater.Available->setCurrentRow(0);
    group.PanelBerater.Available->item(0)->setSelected(true);
    // takeItem removes the entry from the left list and hands its ownership over; addItem passes
    // it on to the right list, so the entry is neither lost nor owned twice.
    group.PanelBerater.Selected->addItem(group.PanelBerater.Available->takeItem(0));
    // Overwriting the chosen profile under its own name.
    ui.pushConfirm(true);
    // Two answers are queued for closing; the question about overwriting, checked below, is one
    // that uses them.
    ui.pushConfirm(true);
    EXPECT_TRUE(group.Schliessen());
    EXPECT_TRUE(ui.hasShown("Soll das bestehende Profil Eigenes überschrieben werden?"));
    ASSERT_EQ(profil->Open("Eigenes"), 1);
    EXPECT_TRUE(CentralVar().FilterRec.BeraterFilter);
    // The filter stores the adviser's number as the parts 101, 01 and 01 written together.
    EXPECT_EQ(CentralVar().FilterRec.Berater, QStringList{"1010101"});

    ui.clear();
    group.cbProfil->setCurrentIndex(0);
    group.ChooseProfil("Standard");
    group.ProfilLoeschen();
    EXPECT_EQ(ui.texts(), QStringList{"Das Profil Standard kann nicht gelöscht werden."});
    group.ChooseProfil("Eigenes");
    ui.pushConfirm(true);
    group.ProfilLoeschen();
    EXPECT_TRUE(ui.hasShown("Wollen Sie wirklich das Profil Eigenes löschen?"));
    EXPECT_EQ(profil->FindProfil("Eigenes"), 0);
    // After the deletion the dialog falls back to the standard profile instead of keeping a name
    // that is gone.
    EXPECT_EQ(group.cbProfil->currentText(), "Standard");
}

TEST_P(DataCenterWidgets, GroupingLevelsMoveByDragAndDrop)
{
    TFormDCGroup group(db(), *profil);
    group.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(texts(group.ListUsed), (QStringList{"Aktion", "Berater", "Vorlage", "Empfänger"}));
    ASSERT_EQ(texts(group.ListAvailable), (QStringList{"Sachbearbeiter", "Papierkategorie"}));

    // Entry 1 is "Papierkategorie". Four levels are in use, so the drop is refused with a message,
    // nothing moves and there is nothing to save.
    dropEntry(group.ListAvailable, 1, group.ListUsed, 0);
    EXPECT_EQ(ui.texts(), QStringList{"Es sind nur max. 4 Gruppierungsebenen erlaubt."});
    EXPECT_EQ(group.ListUsed->count(), 4);
    EXPECT_FALSE(group.ButtonSpeichern->isEnabled());

    // "Empfänger" ends up last in the available list although it is dropped on row 0: the list is
    // then Sachbearbeiter, Papierkategorie, Empfänger. So row 1 in the next drop is still
    // "Papierkategorie".
    dropEntry(group.ListUsed, 3, group.ListAvailable, 0);
    EXPECT_EQ(texts(group.ListUsed), (QStringList{"Aktion", "Berater", "Vorlage"}));
    dropEntry(group.ListAvailable, 1, group.ListUsed, 0);
    EXPECT_EQ(texts(group.ListUsed), (QStringList{"Papierkategorie", "Aktion", "Berater", "Vorlage"})) << "taken where it was dropped";
    // Within one list the target row counts after the entry has been taken out: without
    // "Papierkategorie" the list is Aktion, Berater, Vorlage, and index 2 lies before "Vorlage".
    dropEntry(group.ListUsed, 0, group.ListUsed, 2);
    EXPECT_EQ(texts(group.ListUsed), (QStringList{"Aktion", "Berater", "Papierkategorie", "Vorlage"}));
    dropEntry(group.ListUsed, 0, group.ListUsed, 4);
    EXPECT_EQ(texts(group.ListUsed), (QStringList{"Berater", "Papierkategorie", "Vorlage", "Aktion"})) << "below the last entry";
    EXPECT_EQ(texts(group.ListAvailable), (QStringList{"Sachbearbeiter", "Empfänger"}));
    EXPECT_TRUE(group.ButtonSpeichern->isEnabled());

    // Three drops succeed and leave "Aktion"; the fourth is refused, which gives the last message.
    for (int i = 0; i < 4; ++i)
        dropEntry(group.ListUsed, 0, group.ListAvailable, 0);
    EXPECT_EQ(texts(group.ListUsed), QStringList{"Aktion"});
    EXPECT_EQ(ui.texts().last(), "Es muß mindestens eine Gruppierungsebene verbleiben.");
}

TEST_P(DataCenterWidgets, PapersAreSuppressedByMenuAndByDoubleClick)
{
    insertPaperRow(5, 1, 1, "Bilanz 2023");
    // The second paper of letter 5 has number 2, the third argument. It is row 1 of the grid and
    // Lnr 2 in the queries below.
    insertPaperRow(5, 1, 2, "Steuerbescheid");
    dialogs.selection = {1};
    frame->CheckGedruckt->setChecked(true);
    frame->CheckGesendet->setChecked(true);
    frame->CheckBlockiert->setChecked(true);
    frame->LoadAktion(true);
    clickNode("Dokument: 5");
    clickNode("Kunde: Karl Klein jun.");
    ASSERT_EQ(frame->GridUnterlagen->rowCount(), 2);
    // Reads the flag from the table and not from the grid, so the checks cover what was stored.
    // The value is brought to bool before it is compared.
    const auto manual = [this](int lnr) {
        return Database::normalise(scalar("SELECT ErsetztManuell FROM DokumentKundeUnterlagen WHERE DokumentID=5 AND Lnr=?", {lnr}),
                                   QMetaType::Bool)
            .toBool();
    };

    QMenu *menu = rightClick(frame->GridUnterlagen, frame->GridUnterlagen->model()->index(1, 0));
    ASSERT_TRUE(menu);
    EXPECT_EQ(frame->GridUnterlagen->currentRow(), 1) << "the row under the mouse becomes current";
    EXPECT_EQ(entries(menu), (QStringList{"Unterdrücken", "Unterdrückung aufheben (aus)"}));
    grab(*menu, "menu-unterlagen", false);
    // The note dialog takes its answer from here, so it has to be set before the entry is
    // triggered.
    dialogs.memo = QStringList{"liegt vor"};
    find(menu, "Unterdrücken")->trigger();
    EXPECT_TRUE(manual(2));
    EXPECT_EQ(dialogs.captions.last(), "Bitte geben Sie eine Info für die Unterdrückung an");
    EXPECT_EQ(frame->GridUnterlagen->item(1, 3)->toolTip(), "liegt vor") << "the grid shows the suppression and its note";

    // Another column of the same row opens the same menu; with the paper now suppressed the two
    // entries have changed places.
    menu = rightClick(frame->GridUnterlagen, frame->GridUnterlagen->model()->index(1, 2));
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), (QStringList{"Unterdrücken (aus)", "Unterdrückung aufheben"}));
    menu->hide();

    // A double-click elsewhere does nothing; in "unterdr. (man.)" it toggles without the note.
    const int asked = int(dialogs.captions.size());
    const auto doubleClick = [this](int row, int column) {
        const QRect cell = frame->GridUnterlagen->visualRect(frame->GridUnterlagen->model()->index(row, column));
        // A double-click follows the press of its first click.
        QTest::mouseClick(frame->GridUnterlagen->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(frame->GridUnterlagen->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    };
    doubleClick(1, 0);
    EXPECT_TRUE(manual(2));
    doubleClick(1, 3);
    EXPECT_FALSE(manual(2));
    // No new caption means that no dialog was opened, so the toggle did not ask for a note.
    EXPECT_EQ(dialogs.captions.size(), asked);
    // Lifting the suppression leaves the earlier note in the row.
    EXPECT_EQ(scalar("SELECT MemoUnterlage FROM DokumentKundeUnterlagen WHERE DokumentID=5 AND Lnr=2").toString(), "liegt vor");
}

TEST_P(DataCenterWidgets, ThePaperGridKeepsItsColumnLayoutPerUser)
{
    QTemporaryDir folder;
    // Drops the services registered so far, so that the frames below find the one that writes into
    // the temporary folder.
    ReleaseInterfaceAdmin();
    InterfaceAdmin()->Add(ITreeListSettingsService::IID,
                          std::make_shared<TUtiTreeListSettingsService>(folder.filePath("kelmiradTreeListSettings.xml"), QString()));
    {
        // The first frame lives only in this block and is gone before the second is made, so the
        // layout has to come back through the registered service.
        TFrameDataCenter first;
        first.MyInit(nullptr, &dialogs);
        QHeaderView *header = first.GridUnterlagen->horizontalHeader();
        header->resizeSection(0, 333);
        // moveSection takes positions on screen, the other calls take column numbers. Nothing has
        // been moved yet, so position 4 is still column 4; the move pushes column 0 to position 1.
        header->moveSection(4, 0);
        header->setSectionHidden(2, true);
        header->resizeSection(1, 121);
    }
    TFrameDataCenter second;
    second.MyInit(nullptr, &dialogs);
    QHeaderView *header = second.GridUnterlagen->horizontalHeader();
    EXPECT_EQ(header->sectionSize(0), 333);
    EXPECT_EQ(header->sectionSize(1), 121);
    EXPECT_EQ(header->visualIndex(4), 0) << "\"Mahnstatus\" first";
    EXPECT_EQ(header->visualIndex(0), 1);
    EXPECT_TRUE(header->isSectionHidden(2));
    // The service works on a file in a folder that is deleted at the end of this test, so it must
    // not stay registered for the next one.
    ReleaseInterfaceAdmin();
}

// TEST_P cases run only for the parameters their suite is instantiated with.
KELMIRAD_BACKENDS(DataCenterWidgets);

} // namespace
