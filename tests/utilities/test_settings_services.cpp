/*
 * Exercises the XML settings services, the INI system settings and the placement of forms on
 * screens, largely by letting a service write a file and checking both the file and what a second
 * service object reads from it. The fixture gives each test a temporary folder, and its helpers
 * read and write raw files, so what is expected of a file does not rest on the services under
 * test. Tests that need prepared content write it before they create the XML service. The system
 * settings are tested the other way round: one object lives on while its file changes under it.
 */
#include "QtPrinters.h"
#include "ReadOnlyFolder.h"
#include "UtilityErrors.h"
#include "uFormSettingsService.h"
#include "uInterfaceAdmin.h"
#include "uKeyValueSettings.h"
#include "uSettingsServices.h"
#include "uSystemSettingsService.h"
#include "uTreeListSettingsService.h"
#include "uUserSettingsService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kelmirad;

namespace {

// The arguments follow QRect order, left, top, width, height, whereas the XML lists Top before
// Left and Height before Width. So 20, 10, 400, 300 ends up as Top="10" Left="20" Height="300"
// Width="400"; keep this in mind when comparing a call with the expected file text.
TFormSettings makeForm(const QString &name, int left, int top, int width, int height,
                       TWindowState state = TWindowState::wsNormal)
{
    TFormSettings settings;
    settings.Name = name;
    settings.Left = left;
    settings.Top = top;
    settings.Width = width;
    settings.Height = height;
    settings.WindowState = state;
    return settings;
}

// Returns an optional so that the placement table can hold saved positions and std::nullopt in the
// same column.
std::optional<TFormSettings> saved(int left, int top, int width, int height)
{
    return makeForm(QStringLiteral("TfrmTest"), left, top, width, height);
}

// GoogleTest builds a new fixture object for each TEST_F, so each test gets an empty folder and
// short names such as f.xml can be reused. QTemporaryDir removes the folder when the fixture is
// destroyed.
class SettingsTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return folder.filePath(name); }

    // The helper has to return void because ASSERT_TRUE leaves the function with a plain return. A
    // failed open therefore ends only this helper, and the calling test runs on with the failure
    // recorded.
    static void write(const QString &fileName, const QByteArray &bytes)
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
        // The QFile destructor closes and flushes the file on return, so a service created right
        // after the call finds the complete content.
        file.write(bytes);
    }

    // The file is opened without text mode, so line ends are compared byte for byte. The marker
    // text keeps an absent file distinct from an empty one.
    static QByteArray read(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // The entry names of a settings file in file order, read without the services.
    static QStringList entries(const QString &fileName, const char *nameAttribute)
    {
        pugi::xml_document document;
        // A file that cannot be parsed gives a single marker entry, which then shows up in the
        // failed comparison.
        if (!document.load_file(fileName.toLocal8Bit().constData()))
            return {QStringLiteral("(unreadable)")};
        const pugi::xml_node root = document.document_element();
        // The first item combines root name and version, for example "KelmiradSettings 1". Callers
        // that want the entries alone skip it with mid(1).
        QStringList names{QString::fromUtf8(root.name()) + QLatin1Char(' ')
                          + QString::fromUtf8(root.attribute("Version").value())};
        // pugixml returns an empty text for an absent attribute, so an entry without a name still
        // takes its place in the list.
        for (const pugi::xml_node entry : root.children())
            names << QString::fromUtf8(entry.attribute(nameAttribute).value());
        return names;
    }

    static TFormSettings form(const QString &name, int left, int top) { return makeForm(name, left, top, 800, 600); }

    QTemporaryDir folder;
};

// The element ends in "/>" without the blank that the service writes before it, so a byte
// comparison also notices a rewrite that leaves the values as they are. The tests derive broken
// variants by replacing exact pieces of this text; Version="1" does not match the version="1.0" of
// the XML declaration.
const QByteArray validFormFile = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<KelmiradSettings Version=\"1\">\n"
                                 "  <FormSetting FormName=\"TfrmAlt\" Top=\"10\" Left=\"20\" Height=\"300\" "
                                 "Width=\"400\" WindowState=\"2\"/>\n"
                                 "</KelmiradSettings>\n";

} // namespace

// The key is built from name, index and extension, joined by underscores. An index of -1 is left
// out while 0 is a real index, and an extension of blanks counts as none: index 7 with two blanks
// gives TFormX_7.
TEST_F(SettingsTest, MakeNameAddsIndexAndExtension)
{
    const TFormSettingsService plain(path(QStringLiteral("a.xml")), QString());
    const TFormSettingsService blank(path(QStringLiteral("b.xml")), QStringLiteral("  "));
    const TFormSettingsService extended(path(QStringLiteral("c.xml")), QStringLiteral("A"));
    EXPECT_EQ(extended.MakeName(QStringLiteral("TFormX"), 2), QStringLiteral("TFormX_2_A"));
    EXPECT_EQ(extended.MakeName(QStringLiteral("TFormX"), -1), QStringLiteral("TFormX_A"));
    EXPECT_EQ(plain.MakeName(QStringLiteral("TFormX"), -1), QStringLiteral("TFormX"));
    EXPECT_EQ(plain.MakeName(QStringLiteral("TFormX"), 0), QStringLiteral("TFormX_0"));
    EXPECT_EQ(blank.MakeName(QStringLiteral("TFormX"), 7), QStringLiteral("TFormX_7"));
}

// The constructor creates both absent levels, UserData and hans. The file itself has to wait for
// the first save.
TEST_F(SettingsTest, CreationMakesTheFolderButWritesNothing)
{
    const QString fileName = path(QStringLiteral("UserData/hans/kelmiradFormSettings.xml"));
    const TFormSettingsService service(fileName, QString());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("UserData/hans"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(fileName));
}

TEST_F(SettingsTest, FormPlacementIsWrittenAtOnceAndReadBackByTheNextProgramRun)
{
    // The writing service goes out of scope before the second one is created, so what is loaded
    // later can come only from the file.
    const QString fileName = path(QStringLiteral("kelmiradFormSettings.xml"));
    {
        TFormSettingsService service(fileName, QString());
        EXPECT_TRUE(service.Save(makeForm(QStringLiteral("TfrmMain"), 20, 10, 400, 300, TWindowState::wsMaximized), 2));
    }
    // The whole text is compared, so a change in attribute order, indentation, line ends or the
    // number for a window state fails here. Index 2 became part of FormName, and wsMaximized is
    // stored as 2.
    EXPECT_EQ(QString::fromUtf8(read(fileName)),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<KelmiradSettings Version=\"1\">\n"
                             "  <FormSetting FormName=\"TfrmMain_2\" Top=\"10\" Left=\"20\" Height=\"300\" "
                             "Width=\"400\" WindowState=\"2\" />\n"
                             "</KelmiradSettings>\n"));

    const TFormSettingsService service(fileName, QString());
    // Names are found regardless of case, but the index belongs to the key: the entry TfrmMain_2
    // answers to index 2 and not to -1, which looks for plain TfrmMain.
    EXPECT_TRUE(service.HasSettings(QStringLiteral("tfrmmain"), 2));
    EXPECT_FALSE(service.HasSettings(QStringLiteral("TfrmMain"), -1));
    const std::optional<TFormSettings> loaded = service.Load(QStringLiteral("TfrmMain"), 2);
    ASSERT_TRUE(loaded);
    // The name comes back without the _2 that it carries in the file.
    EXPECT_EQ(loaded->Name, QStringLiteral("TfrmMain"));
    EXPECT_EQ(QRect(loaded->Left, loaded->Top, loaded->Width, loaded->Height), QRect(20, 10, 400, 300));
    EXPECT_EQ(loaded->WindowState, TWindowState::wsMaximized);
    EXPECT_FALSE(service.Load(QStringLiteral("TfrmMain"), 3));
}

// A repeated save removes the old entry and appends the new one, so saving A, B, A leaves B, A in
// the file. Code that relies on file order has to expect this move.
TEST_F(SettingsTest, SavingAFormAgainLeavesOneEntryAtTheEnd)
{
    const QString fileName = path(QStringLiteral("f.xml"));
    TFormSettingsService service(fileName, QString());
    service.Save(form(QStringLiteral("TfrmA"), 1, 1), -1);
    service.Save(form(QStringLiteral("TfrmB"), 2, 2), -1);
    service.Save(form(QStringLiteral("TfrmA"), 3, 3), -1);
    EXPECT_EQ(entries(fileName, "FormName"),
              (QStringList{QStringLiteral("KelmiradSettings 1"), QStringLiteral("TfrmB"), QStringLiteral("TfrmA")}));
    EXPECT_EQ(service.Load(QStringLiteral("TfrmA"), -1)->Left, 3);
}

// An entry without attributes still counts as found; position and size read as -1 and the state as
// wsNormal. Numbers are converted when their entry is loaded: "oben" disturbs neither the
// constructor nor the loading of TfrmLeer from the same file.
TEST_F(SettingsTest, MissingAttributesReadAsUnknownAndBadNumbersRaise)
{
    const QString fileName = path(QStringLiteral("f.xml"));
    write(fileName, "<KelmiradSettings Version=\"1\"><FormSetting FormName=\"TfrmLeer\"/>"
                    "<FormSetting FormName=\"TfrmKaputt\" Top=\"oben\"/></KelmiradSettings>");
    const TFormSettingsService service(fileName, QString());
    const std::optional<TFormSettings> empty = service.Load(QStringLiteral("TfrmLeer"), -1);
    ASSERT_TRUE(empty);
    EXPECT_EQ(QRect(empty->Left, empty->Top, empty->Width, empty->Height), QRect(-1, -1, -1, -1));
    EXPECT_EQ(empty->WindowState, TWindowState::wsNormal);
    EXPECT_THROW(service.Load(QStringLiteral("TfrmKaputt"), -1), ConversionError);
}

TEST_F(SettingsTest, InvalidFilesStartEmptyAndAreReplacedAtTheNextWrite)
{
    // The flag kept says whether the old entry TfrmAlt must survive loading. To be kept, a file
    // has to parse, have the expected root name in whatever case, and carry version number 1.
    const struct {
        const char *what;
        QByteArray content;
        bool kept;
    } cases[] = {
        {"valid", validFormFile, true},
        {"root in other case", QByteArray(validFormFile).replace("KelmiradSettings", "kelmiradsettings"), true},
        {"wrong root", QByteArray(validFormFile).replace("KelmiradSettings", "Einstellungen"), false},
        {"version 2", QByteArray(validFormFile).replace("Version=\"1\"", "Version=\"2\""), false},
        {"no version", QByteArray(validFormFile).replace("Version=\"1\"", ""), false},
        {"version not a number", QByteArray(validFormFile).replace("Version=\"1\"", "Version=\"eins\""), false},
        {"malformed", QByteArray(validFormFile).replace("</KelmiradSettings>", ""), false},
        {"empty file", QByteArray(), false},
    };
    for (const auto &c : cases) {
        // Each case gets a file named after its description, so no case sees what another one
        // saved.
        const QString fileName = path(QStringLiteral("%1.xml").arg(QLatin1String(c.what)));
        write(fileName, c.content);
        TFormSettingsService service(fileName, QString());
        EXPECT_EQ(service.HasSettings(QStringLiteral("TfrmAlt"), -1), c.kept) << c.what;
        // This runs after the lookup and before the save, so it proves that neither opening nor
        // searching touches a file, even one whose content is rejected.
        EXPECT_EQ(read(fileName), c.content) << c.what << ": loading writes nothing";

        ASSERT_TRUE(service.Save(form(QStringLiteral("TfrmNeu"), 5, 5), -1)) << c.what;
        // With version 2 the file ends up holding only TfrmNeu; with the root in other case it
        // holds TfrmAlt and then TfrmNeu.
        const QStringList expected = c.kept ? QStringList{QStringLiteral("TfrmAlt"), QStringLiteral("TfrmNeu")}
                                            : QStringList{QStringLiteral("TfrmNeu")};
        EXPECT_EQ(entries(fileName, "FormName").mid(1), expected) << c.what;
        // Everything after the first blank of the root item is the version. The spelling of the
        // root is deliberately not compared, as one accepted case has it in lower case.
        EXPECT_EQ(entries(fileName, "FormName").first().section(' ', 1), QStringLiteral("1")) << c.what;
    }
}

// A failed write has to leave the old file intact and still keep the new placement in memory, so
// that a later successful write can store both.
TEST_F(SettingsTest, ReadOnlyFolderFailsClearlyAndLosesNothing)
{
    const QString userFolder = path(QStringLiteral("UserData/hans"));
    QDir().mkpath(userFolder);
    const QString fileName = userFolder + QStringLiteral("/kelmiradFormSettings.xml");
    write(fileName, validFormFile);
    // The service is created outside the inner block because the same object must live through the
    // failed and the successful save.
    TFormSettingsService service(fileName, QString());
    {
        // The folder is read-only just for this block. Some processes, such as those running as
        // root, may write regardless; the save would then succeed, so the test is skipped instead
        // of reporting a false failure.
        ReadOnlyFolder readOnly(userFolder);
        if (!readOnly.isEffective())
            GTEST_SKIP() << "this process may write into read-only folders";
        EXPECT_FALSE(service.Save(form(QStringLiteral("TfrmNeu"), 5, 5), -1));
        EXPECT_EQ(read(fileName), validFormFile);
        EXPECT_TRUE(service.HasSettings(QStringLiteral("TfrmNeu"), -1));
        // Hidden files are listed too, so a temporary file left behind by the failed save would be
        // noticed.
        EXPECT_EQ(QDir(userFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kelmiradFormSettings.xml")});
    }
    // Once the folder is writable again, the next write keeps what the failed one held.
    EXPECT_TRUE(service.Save(form(QStringLiteral("TfrmDritt"), 6, 6), -1));
    // TfrmNeu stands before TfrmDritt because it had been held since the failed save.
    EXPECT_EQ(entries(fileName, "FormName").mid(1),
              (QStringList{QStringLiteral("TfrmAlt"), QStringLiteral("TfrmNeu"), QStringLiteral("TfrmDritt")}));
}

// A plain file occupies the name of a parent folder, so the folder path below it cannot be
// created. The constructor gets through this without an exception, and the first save reports it
// by returning false.
TEST_F(SettingsTest, FolderThatCannotBeMadeFailsAtTheFirstWrite)
{
    write(path(QStringLiteral("Archiv")), "eine Datei, kein Ordner");
    const QString fileName = path(QStringLiteral("Archiv/UserData/hans/kelmiradUserSettings.xml"));
    TKeyValueSettings settings(fileName, QString());
    EXPECT_FALSE(settings.Save(QStringLiteral("Schalter"), true));
    // The default passed in is false, so true can come only from the value held in memory after
    // the failed save.
    EXPECT_TRUE(settings.GetBoolean(QStringLiteral("Schalter"), false));
    EXPECT_EQ(read(path(QStringLiteral("Archiv"))), QByteArray("eine Datei, kein Ordner"));
}

// A saved position counts as usable when the centre of the saved rectangle lies on one of the
// screens; its edges may lie outside. Otherwise the form is centred on the main window if that is
// wanted and there is one, and failing that it keeps its designed place.
TEST(FormPlacement, SavedPlacementIsAppliedOnlyWhenItsCentreLiesOnAScreen)
{
    const QList<QRect> twoScreens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QList<QRect> oneScreen{QRect(0, 0, 1920, 1080)};
    // Centring the 400 x 300 form here gives left 100 + (1000 - 400) / 2 = 400 and top 50 + (800 -
    // 300) / 2 = 300, the rectangle that recurs in the table.
    const QRect mainWindow(100, 50, 1000, 800);
    const QSize formSize(400, 300);
    using Action = TFormPlacement::Action;

    // The horizontal centres decide the close cases. 1600 + 640 / 2 = 1920 is one past the last
    // column, 1919, of the first screen, so it is refused. -300 + 800 / 2 = 100 lies on it, and so
    // does the vertical centre -100 + 600 / 2 = 200, so that form is restored although its corner
    // is off screen.
    const struct {
        const char *what;
        std::optional<TFormSettings> saved;
        QList<QRect> screens;
        // Allows centring on the main window as the fallback; it has no effect while the saved
        // position is usable.
        bool centre;
        bool hasMain;
        Action action;
        QRect geometry;
    } cases[] = {
        {"on the first screen", saved(10, 20, 640, 480), oneScreen, true, true, Action::ApplySaved,
         QRect(10, 20, 640, 480)},
        {"on the second screen", saved(2000, 100, 800, 600), twoScreens, true, true, Action::ApplySaved,
         QRect(2000, 100, 800, 600)},
        {"second screen gone, centring", saved(2000, 100, 800, 600), oneScreen, true, true,
         Action::CentreOnMain, QRect(400, 300, 400, 300)},
        {"second screen gone, no centring", saved(2000, 100, 800, 600), oneScreen, false, true,
         Action::KeepDesigned, QRect()},
        {"centre just beyond the right edge", saved(1600, 0, 640, 480), oneScreen, true, true,
         Action::CentreOnMain, QRect(400, 300, 400, 300)},
        {"partly off screen, centre on it", saved(-300, -100, 800, 600), oneScreen, true, true,
         Action::ApplySaved, QRect(-300, -100, 800, 600)},
        {"nothing saved", std::nullopt, oneScreen, true, true, Action::CentreOnMain, QRect(400, 300, 400, 300)},
        {"nothing saved, no main window", std::nullopt, oneScreen, true, false, Action::KeepDesigned, QRect()},
        {"unknown size", saved(10, 10, -1, -1), oneScreen, true, true, Action::CentreOnMain,
         QRect(400, 300, 400, 300)},
    };
    for (const auto &c : cases) {
        // With KeepDesigned the geometry stays a null QRect, so a caller must look at the action
        // before using the rectangle.
        const TFormPlacement placement = PlaceForm(c.saved, formSize, c.screens,
                                                   c.hasMain ? std::optional<QRect>(mainWindow) : std::nullopt, c.centre);
        EXPECT_EQ(placement.action, c.action) << c.what;
        EXPECT_EQ(placement.geometry, c.geometry) << c.what;
    }

    TFormSettings maximised = *saved(10, 20, 640, 480);
    maximised.WindowState = TWindowState::wsMaximized;
    // The window state travels beside the geometry, so a maximised form keeps its state together
    // with its saved normal rectangle.
    EXPECT_EQ(PlaceForm(maximised, formSize, oneScreen, mainWindow, true).windowState, TWindowState::wsMaximized);
}

TEST_F(SettingsTest, TreeListColumnsAreStoredInDisplayOrderAndRestoredByName)
{
    const QString fileName = path(QStringLiteral("kelmiradTreeListSettings.xml"));
    // The last number of each row is the display index. The rows are deliberately out of order,
    // with indexes 1, 2, 0, so that sorting on save becomes visible. This local list hides the
    // helper function of the same name.
    const QList<TColumnSettings> saved{
        {QStringLiteral("Name"), TSortOrder::soAscending, 120, true, 1},
        {QStringLiteral("Datum"), TSortOrder::soNone, 80, false, 2},
        {QStringLiteral("Nummer"), TSortOrder::soDescending, 60, true, 0},
    };
    {
        TUtiTreeListSettingsService service(fileName, QString());
        ASSERT_TRUE(service.SaveTreeListSettings(saved, QStringLiteral("tlDokumente")));
        // Saving the same list twice must replace its node; the count of one child below would
        // otherwise be two.
        ASSERT_TRUE(service.SaveTreeListSettings(saved, QStringLiteral("tlDokumente")));
    }
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(fileName.toLocal8Bit().constData()));
    const pugi::xml_node root = document.document_element();
    ASSERT_EQ(std::distance(root.children().begin(), root.children().end()), 1);
    // Each column is flattened to name, sort order, width, visibility and index. "Nummer 2 60 True
    // 0" thus shows that soDescending is stored as 2 and that booleans are written as True and
    // False.
    QStringList written;
    for (const pugi::xml_node column : root.child("TreeListSettings").children("ColumnSettings"))
        written << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(QString::fromUtf8(column.attribute("ColumnName").value()),
                            QString::fromUtf8(column.attribute("SortOrder").value()),
                            QString::fromUtf8(column.attribute("Width").value()),
                            QString::fromUtf8(column.attribute("Visible").value()),
                            QString::fromUtf8(column.attribute("Index").value()));
    EXPECT_EQ(written, (QStringList{QStringLiteral("Nummer 2 60 True 0"), QStringLiteral("Name 1 120 True 1"),
                                    QStringLiteral("Datum 0 80 False 2")}));

    // The list has changed since: "Datum" was removed, "Betrag" is new.
    QList<TColumnSettings> current{
        {QStringLiteral("Betrag"), TSortOrder::soNone, 50, true, 0},
        {QStringLiteral("Name"), TSortOrder::soNone, 100, true, 1},
        {QStringLiteral("Nummer"), TSortOrder::soNone, 100, true, 2},
    };
    const TUtiTreeListSettingsService service(fileName, QString());
    // The list name is matched regardless of case as well.
    service.LoadTreeListSettings(current, QStringLiteral("TLDOKUMENTE"));
    // "Betrag" has no stored entry and keeps its own width and index. Loading does not renumber,
    // so "Betrag" and "Nummer" both carry index 0 afterwards.
    EXPECT_EQ(current[0].Width, 50);
    EXPECT_EQ(current[0].Index, 0);
    EXPECT_EQ(current[1].Width, 120);
    EXPECT_EQ(current[1].SortOrder, TSortOrder::soAscending);
    EXPECT_EQ(current[1].Index, 1);
    EXPECT_EQ(current[2].Width, 60);
    EXPECT_EQ(current[2].SortOrder, TSortOrder::soDescending);
    EXPECT_EQ(current[2].Index, 0);

    // A list name that the file does not hold is no error and leaves the passed columns as they
    // are.
    QList<TColumnSettings> unknownList = current;
    service.LoadTreeListSettings(unknownList, QStringLiteral("tlAndere"));
    EXPECT_EQ(unknownList[1].Width, current[1].Width);
}

// Each attribute is taken over on its own: Visible is in the file and wins, while width, index and
// sort order keep the values the caller passed in. The second element has no ColumnName, so its
// width of 5 reaches no column.
TEST_F(SettingsTest, TreeListAttributesThatAreMissingKeepTheColumnsValues)
{
    const QString fileName = path(QStringLiteral("t.xml"));
    write(fileName, "<KelmiradSettings Version=\"1\"><TreeListSettings TreeListName=\"tl\">"
                    "<ColumnSettings ColumnName=\"Name\" Visible=\"False\"/><ColumnSettings Width=\"5\"/>"
                    "</TreeListSettings></KelmiradSettings>");
    QList<TColumnSettings> columns{{QStringLiteral("Name"), TSortOrder::soAscending, 90, true, 3}};
    TUtiTreeListSettingsService(fileName, QString()).LoadTreeListSettings(columns, QStringLiteral("tl"));
    EXPECT_FALSE(columns[0].Visible);
    EXPECT_EQ(columns[0].Width, 90);
    EXPECT_EQ(columns[0].Index, 3);
    EXPECT_EQ(columns[0].SortOrder, TSortOrder::soAscending);
}

TEST_F(SettingsTest, KeyValueSettingsRoundTripThroughTheFile)
{
    const QString fileName = path(QStringLiteral("kelmiradUserSettings.xml"));
    {
        TKeyValueSettings settings(fileName, QString());
        EXPECT_TRUE(settings.Save(QStringLiteral("Zahl"), 42));
        EXPECT_TRUE(settings.Save(QStringLiteral("Schalter"), true));
        // In C++ a string literal converts to bool more readily than to QString, so reading this
        // text back also shows that it was not stored as a switch. Umlauts, & and < test encoding
        // and XML escaping.
        EXPECT_TRUE(settings.Save(QStringLiteral("Text"), "Grüße & <Brief>"));
        // Saving an existing name changes its entry in place, unlike form placements: Zahl is
        // still first in the file at the end.
        EXPECT_TRUE(settings.Save(QStringLiteral("Zahl"), 43));
    }
    TKeyValueSettings settings(fileName, QString());
    EXPECT_EQ(settings.GetInteger(QStringLiteral("zahl"), 0), 43);
    EXPECT_TRUE(settings.GetBoolean(QStringLiteral("Schalter"), false));
    EXPECT_EQ(settings.GetString(QStringLiteral("Text"), QString()), QStringLiteral("Grüße & <Brief>"));
    // The default stands in for absent values only; text that is no number raises instead of
    // giving 0.
    EXPECT_THROW(settings.GetInteger(QStringLiteral("Text"), 0), ConversionError);
    EXPECT_EQ(entries(fileName, "Name").mid(1),
              (QStringList{QStringLiteral("Zahl"), QStringLiteral("Schalter"), QStringLiteral("Text")}));
}

TEST_F(SettingsTest, GetterOfAnUnknownNameGivesTheDefaultAndAddsAnEmptyEntry)
{
    const QString fileName = path(QStringLiteral("u.xml"));
    TKeyValueSettings settings(fileName, QString());
    // The first call adds an entry without a value. The second call finds that entry and still
    // returns its own default, which shows that the first default, true, was not remembered.
    EXPECT_TRUE(settings.GetBoolean(QStringLiteral("Neu"), true));
    EXPECT_FALSE(settings.GetBoolean(QStringLiteral("Neu"), false));
    EXPECT_EQ(settings.GetInteger(QStringLiteral("Zahl"), 7), 7);
    // The entries added by the getters exist in memory only until some save writes the whole
    // document.
    EXPECT_FALSE(QFileInfo::exists(fileName));

    settings.Save(QStringLiteral("Anderes"), 1);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(fileName.toLocal8Bit().constData()));
    const pugi::xml_node entry = document.document_element().find_child_by_attribute("KelmiradSetting", "Name", "Neu");
    ASSERT_TRUE(entry);
    // The entry has no Value attribute at all, which keeps "never set" distinct from an empty
    // text.
    EXPECT_FALSE(entry.attribute("Value"));
}

TEST_F(SettingsTest, UserSettingsSwitches)
{
    const QString fileName = path(QStringLiteral("kelmiradUserSettings.xml"));
    {
        TUserSettingsService service(fileName, QString());
        EXPECT_TRUE(service.GetShowOffice2010StartupMessage());
        EXPECT_TRUE(service.SetShowOffice2010StartupMessage(false));
        EXPECT_FALSE(service.GetBooleanSetting(QStringLiteral("Expertenmodus"), false));
        EXPECT_TRUE(service.SetBooleanSetting(QStringLiteral("Expertenmodus"), true));
    }
    TUserSettingsService service(fileName, QString());
    // This switch defaults to true and the next one is asked with false, so both results must come
    // from the file written in the block above.
    EXPECT_FALSE(service.GetShowOffice2010StartupMessage());
    EXPECT_TRUE(service.GetBooleanSetting(QStringLiteral("Expertenmodus"), false));
}

TEST_F(SettingsTest, SystemSettingsAreReadFromTheIniFileEachTime)
{
    const QString fileName = path(QStringLiteral("Settings.ini"));
    // One object serves the whole test, so each changed result shows that the getters go back to
    // the file.
    const TSystemSettingsService service(fileName);
    // An absent file is no error: texts are empty and the status is 0.
    EXPECT_EQ(service.GetReserveArchiv(), QString());
    EXPECT_EQ(service.GetSystemStatus(), 0);

    // The first section holds the same key as a decoy. Section and key names match in whatever
    // case, blanks around a value are trimmed and enclosing quotes removed. Backslashes and the
    // comma must survive, whereas the INI format of QSettings treats them as escapes and list
    // separators.
    write(fileName, "[Grundeinstellungen]\r\nReserveArchiv=falsch\r\n"
                    "[systemsettings]\r\n; Kommentar\r\nreservearchiv = \\\\server\\Archiv, alt \r\n"
                    "ReserveVorlagen=\"/srv/Vorlagen Ü\"\r\nSystemStatus=300\r\n");
    EXPECT_EQ(service.GetReserveArchiv(), QStringLiteral("\\\\server\\Archiv, alt"));
    EXPECT_EQ(service.GetReserveVorlgen(), QStringLiteral("/srv/Vorlagen Ü"));
    // The status keeps only its lowest byte: 300 - 256 = 44.
    EXPECT_EQ(service.GetSystemStatus(), 44);

    // The byte DC is Ü in Latin-1 but not valid UTF-8 at this place, so the file has to be read in
    // a single-byte encoding, unlike the UTF-8 one before.
    write(fileName, "[SystemSettings]\nReserveVorlagen=C:\\Vorlagen \xDC\nSystemStatus=viel\n");
    // The key is gone from the new content, and the earlier value must not linger.
    EXPECT_EQ(service.GetReserveArchiv(), QString());
    EXPECT_EQ(service.GetReserveVorlgen(), QStringLiteral("C:\\Vorlagen Ü"));
    // Text that is no number gives 0 here, whereas the XML services raise ConversionError.
    EXPECT_EQ(service.GetSystemStatus(), 0);
}

TEST_F(SettingsTest, RegisteredServicesAreFoundByTheirInterfacesAndUseTheUsersFolder)
{
    const QString archive = path(QStringLiteral("Archiv"));
    const QString program = path(QStringLiteral("Programm"));
    QDir().mkpath(program);
    write(program + QStringLiteral("/Settings.ini"), "[SystemSettings]\nSystemStatus=3\n");
    EXPECT_EQ(UserSettingsFolder(archive, QStringLiteral("hans")), archive + QStringLiteral("/UserData/hans/"));

    // The admin is shared by the process, so registrations left by an earlier test are dropped
    // before this one starts.
    ReleaseInterfaceAdmin();
    const std::shared_ptr<IInterfaceAdmin> admin = InterfaceAdmin();
    RegisterSettingsServices(*admin, archive, QStringLiteral("hans"), program);

    std::shared_ptr<IFormSettingsService> forms;
    std::shared_ptr<ITreeListSettingsService> treeLists;
    std::shared_ptr<ISystemSettingsService> system;
    std::shared_ptr<IUserSettingsService> user;
    // The pointer's type selects the interface. These checks are ASSERTs because the pointers are
    // dereferenced below.
    ASSERT_TRUE(admin->TryFindInterface(forms));
    ASSERT_TRUE(admin->TryFindInterface(treeLists));
    ASSERT_TRUE(admin->TryFindInterface(system));
    ASSERT_TRUE(admin->TryFindInterface(user));

    // The value 3 shows that Settings.ini is taken from the program folder, while the other
    // services write below the archive.
    EXPECT_EQ(system->GetSystemStatus(), 3);
    EXPECT_TRUE(forms->Save(makeForm(QStringLiteral("TfrmMain"), 1, 2, 300, 200), -1));
    EXPECT_TRUE(treeLists->SaveTreeListSettings({}, QStringLiteral("tl")));
    EXPECT_TRUE(user->SetBooleanSetting(QStringLiteral("x"), true));
    // QDir sorts by name by default, so the order is fixed whichever service saved first. Even the
    // empty tree list produced its file.
    EXPECT_EQ(QDir(archive + QStringLiteral("/UserData/hans")).entryList(QDir::Files),
              (QStringList{QStringLiteral("kelmiradFormSettings.xml"), QStringLiteral("kelmiradTreeListSettings.xml"),
                           QStringLiteral("kelmiradUserSettings.xml")}));
    ReleaseInterfaceAdmin();
}
