// The logic of the small administration dialogs: "Dokument anlegen", the paper-category editor
// and the field use of a template.
#include "LetterBuildingFixture.h"

#include "DocxDocument.h"
#include "DocxFixture.h"
#include "clsPapierkategorie.h"
#include "clsVorlageFeld.h"
#include "RecordingShell.h"
#include "uCreateDoc.h"
#include "uFelderSelect.h"
#include "uPapierKategorieEdit.h"

#include <QDir>
#include <QFile>

namespace kelmirad::test {
namespace {

// Gives each case its own "Dokumente" folder and two helpers that write and read one-paragraph
// DOCX files in it by bare file name. The path in docs is valid only once SetUp has run to its
// end.
class AdminDialogs : public LetterBuildingTest {
protected:
    void SetUp() override
    {
        LetterBuildingTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. Otherwise the folder would be made on a half-built fixture.
        if (IsSkipped() || HasFatalFailure())
            return;
        docs = folders.filePath(QStringLiteral("Dokumente"));
        ASSERT_TRUE(QDir().mkpath(docs));
    }
    void writeDocument(const QString &name, const QString &text)
    {
        // The text goes into the XML as it is, so callers must pass none with markup characters
        // such as & or <.
        DocxFixture().body(QStringLiteral("<w:p><w:r><w:t>") + text + QStringLiteral("</w:t></w:r></w:p>")).save(QDir(docs).filePath(name));
    }
    // The opened document is dereferenced at once, so the named file must exist and be readable. A
    // wrong name ends the run instead of failing one expectation.
    bool bodyHas(const QString &name, const QString &text) { return DocxDocument::open(QDir(docs).filePath(name))->body().contains(text); }

    QString docs;
};

TEST_P(AdminDialogs, CreateDocListsOnlyVisibleDocumentsWithoutCustomerBlocks)
{
    // Three of the five names have to drop out: one starts with @, one with a dot, one has another
    // extension. The two left are written with B first and expected with "Anhang a" first, so the
    // list is sorted, and it carries no extensions.
    for (const char *name : {"Brief B.docx", "@Kunde.docx", ".versteckt.docx", "andere.dotx", "Anhang a.docx"})
        writeDocument(QString::fromUtf8(name), QStringLiteral("x"));
    EXPECT_EQ(TCreateDoc(docs, QStringLiteral(".docx")).Documents(), (QStringList{"Anhang a", "Brief B"}));
    EXPECT_TRUE(TCreateDoc(QStringLiteral("  "), QStringLiteral(".docx")).Documents().isEmpty());
}

TEST_P(AdminDialogs, CreateDocRefusesInTheOrderOfItsChecks)
{
    writeDocument(QStringLiteral("Vorhanden.docx"), QStringLiteral("alt"));
    // Each row gives the input of one OnOk call and the single message that must refuse it. The
    // text columns are UTF-8 because of the umlauts; kind and extension are plain ASCII.
    const struct {
        const char *name;
        const char *typedName;
        const char *extension;
        bool asCopy;
        const char *chosen;
        const char *kind;
        const char *text;
    } cases[] = {
        {"blank", "  ", ".docx", false, "", "warning", "Bitte geben Sie einen Dateinamen an."},
        {"path characters", "../Brief", ".docx", false, "", "warning", "Kein gültiger Dateiname."},
        {"backslash", "a\\b", ".docx", false, "", "warning", "Kein gültiger Dateiname."},
        {"extension the engine cannot write", "Neu", ".doc", false, "", "error",
         "Dokumente mit der Endung \".doc\" kann das Programm nicht anlegen."},
        {"existing, not overwritten", "Vorhanden", ".docx", false, "", "confirm-warning", "Dokument existiert bereits. Überschreiben"},
        {"copy without choice", "Neu", ".docx", true, "", "warning", "Bitte erst ein Dokument auswählen."},
        {"copy of a file outside the list", "Neu", ".docx", true, "../Vorhanden", "warning", "Bitte erst ein Dokument auswählen."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in ui, so without this the count of exactly one below would include
        // those of earlier rows.
        ui.clear();
        TCreateDoc logic(docs, QString::fromLatin1(c.extension));
        // No answer is queued for the row that asks about overwriting, and the call must still
        // return false: an unanswered question counts as No.
        EXPECT_FALSE(logic.OnOk(QString::fromUtf8(c.typedName), c.asCopy, QString::fromUtf8(c.chosen)));
        EXPECT_TRUE(logic.xFileName.isEmpty());
        ASSERT_EQ(ui.shown().size(), 1);
        EXPECT_EQ(ui.shown()[0].kind, QString::fromLatin1(c.kind));
        EXPECT_EQ(ui.shown()[0].text, QString::fromUtf8(c.text));
    }
    // After all rows the folder holds just the file written at the start, so no refused call left
    // a new or half-written document behind.
    EXPECT_EQ(QDir(docs).entryList(QDir::Files), QStringList{QStringLiteral("Vorhanden.docx")});
    EXPECT_TRUE(bodyHas(QStringLiteral("Vorhanden.docx"), QStringLiteral("alt")));
}

TEST_P(AdminDialogs, CreateDocMakesAnEmptyDocumentACopyOrOverwrites)
{
    writeDocument(QStringLiteral("Muster.docx"), QStringLiteral("Sehr geehrte Damen und Herren"));
    // One object serves all three calls, so a name left in xFileName by an earlier success must
    // not disturb the next call.
    TCreateDoc logic(docs, QStringLiteral(".docx"));
    // The name is typed without an extension, and xFileName keeps it that way; the file on disk
    // gets the ".docx" handed to the constructor.
    ASSERT_TRUE(logic.OnOk(QStringLiteral("Leer"), false, QString()));
    EXPECT_EQ(logic.xFileName, QStringLiteral("Leer"));
    EXPECT_FALSE(bodyHas(QStringLiteral("Leer.docx"), QStringLiteral("Damen")));
    EXPECT_EQ(DocxDocument::open(QDir(docs).filePath(QStringLiteral("Leer.docx")))->body().placeholders(), QStringList());

    ASSERT_TRUE(logic.OnOk(QStringLiteral("Kopie"), true, QStringLiteral("Muster")));
    EXPECT_TRUE(bodyHas(QStringLiteral("Kopie.docx"), QStringLiteral("Sehr geehrte Damen und Herren")));

    // Answers are queued before the call that asks. The list checked below holds one question for
    // all three calls, so "Leer" and the first "Kopie" were made without asking.
    ui.pushConfirm(true);
    ASSERT_TRUE(logic.OnOk(QStringLiteral("Kopie"), false, QString()));
    EXPECT_EQ(ui.texts(QStringLiteral("confirm-warning")), QStringList{QStringLiteral("Dokument existiert bereits. Überschreiben")});
    EXPECT_FALSE(bodyHas(QStringLiteral("Kopie.docx"), QStringLiteral("Damen"))) << "overwritten with the new document";
}

TEST_P(AdminDialogs, PaperCategoriesNewExistingAndRefusedNames)
{
    TclsPapierkategorie &categories = *cPapierKategorie;
    TPapierKategorieEdit edit(categories);
    // An empty name asks for a new record: id 0, a placeholder name and 999 pages. Nothing is
    // stored until Save, which then gives the row a real id above 0.
    ASSERT_TRUE(edit.Load(QString()));
    EXPECT_EQ(edit.xRec.id, 0);
    EXPECT_EQ(edit.xRec.name, QStringLiteral("<neu>"));
    EXPECT_EQ(edit.xRec.maxseiten, 999);
    ASSERT_EQ(edit.Save(edit.xRec), 1);
    TrecPapierkategorie stored;
    ASSERT_EQ(categories.GetRecord(QStringLiteral("<neu>"), stored), 1);
    EXPECT_GT(stored.id, 0);
    EXPECT_EQ(stored.maxseiten, 999);

    // The copy keeps the id, and Save goes by it: the new name and page count land in the same
    // row, as the query by stored.id shows.
    TrecPapierkategorie renamed = stored;
    renamed.name = QStringLiteral("Brief klein");
    renamed.maxseiten = 3;
    ASSERT_EQ(edit.Save(renamed), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MaxSeiten FROM Papierkategorie WHERE IDPapierkategorie = ?"), {stored.id}).toInt(), 3);

    // A second category may not take the name, whatever its case; its own name it may keep.
    ASSERT_TRUE(edit.Load(QString()));
    // This record has id 0 again, so its name is compared with another row's. Save returns 0 and
    // the warning quotes the stored spelling "Brief klein", not the typed one.
    TrecPapierkategorie second = edit.xRec;
    second.name = QStringLiteral("BRIEF KLEIN");
    EXPECT_EQ(edit.Save(second), 0);
    EXPECT_EQ(ui.texts(QStringLiteral("warning")), QStringList{QStringLiteral("Eine Kategorie mit dem Namen \"Brief klein\" gibt es bereits.")});
    // The result -1 means not found. It shows both that the first row gave up its old name and
    // that the refused second one was not stored.
    EXPECT_EQ(categories.GetRecord(QStringLiteral("<neu>"), stored), -1);
    // Load ignores case as well. Saving the loaded record unchanged must succeed, so the duplicate
    // check has to leave out the row with the same id.
    ASSERT_TRUE(edit.Load(QStringLiteral("brief KLEIN")));
    EXPECT_EQ(edit.xRec.maxseiten, 3);
    EXPECT_EQ(edit.Save(edit.xRec), 1);

    ui.clear();
    EXPECT_FALSE(edit.Load(QStringLiteral("Gibt es nicht")));
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{QStringLiteral("Datensatz nicht gefunden.")});
}

TEST_P(AdminDialogs, FieldUseOfATemplatePerSection)
{
    db().exec(QStringLiteral("INSERT INTO VorlageFeld (Vorlagenr, AbschnittNr, FeldName) VALUES (7, 5, 'NAME'), (7, 5, 'ANREDE'), "
                             "(7, 1, 'LOGO'), (7, 4, 'SEITE'), (8, 5, 'FREMD')"));
    // The result has one list per section, at index AbschnittNr minus 1: 'SEITE' in section 4
    // lands at index 3, and sections 2 and 3 stay as empty lists. Names are sorted within a
    // section, and 'FREMD' belongs to template 8.
    const QList<QStringList> sections = VorlageFeld->SectionNames(7);
    EXPECT_EQ(sections, (QList<QStringList>{{"LOGO"}, {}, {}, {"SEITE"}, {"ANREDE", "NAME"}}));
    // A template without any fields still gives five empty lists, so callers can index the
    // sections without checking the size.
    EXPECT_EQ(VorlageFeld->SectionNames(99), QList<QStringList>(5));
}

TEST_P(AdminDialogs, VariablesByPageAndTheirCopyText)
{
    // A small catalogue of its own in place of the one every new database gets.
    db().exec(QStringLiteral("DELETE FROM Feld"));
    // Kategorie 1 to 3 select the pages in the order of Pages(); category 4 belongs to no page, so
    // 'INTERN' must not turn up.
    db().exec(QStringLiteral("INSERT INTO Feld (FeldName, Beschreibung, Kategorie) VALUES ('NAME', 'Name', 1), ('ANREDE', 'Anrede', 1), "
                             "('BERATER_NAME', 'Berater', 2), ('DATUM1', 'Datum', 3), ('INTERN', 'nie gezeigt', 4)"));
    EXPECT_EQ(TFelderSelect::Pages(), (QStringList{"Brief", "Berater", "Variable"}));
    EXPECT_EQ(TFelderSelect::PageNames(db()), (QList<QStringList>{{"ANREDE", "NAME"}, {"BERATER_NAME"}, {"DATUM1"}}));
    EXPECT_EQ(TFelderSelect::CopyText(QStringLiteral("NAME")), QStringLiteral("{NAME}"));
    // With nothing selected the result is empty and a hint is shown. The single message below also
    // proves that the call with 'NAME' was silent.
    EXPECT_TRUE(TFelderSelect::CopyText(QString()).isEmpty());
    EXPECT_EQ(ui.texts(QStringLiteral("information")), QStringList{QStringLiteral("Bitte erst einen Eintrag auswählen.")});
}

TEST_P(AdminDialogs, ATemplateEditedOutsideIsInventoriedOrPutBack)
{
    RecordingShell shell;
    setShell(&shell);
    const int nr = vorlage->PutVorlage(QStringLiteral("MUSTER"));
    ASSERT_GT(nr, 0);
    const QString file = QDir(docs).filePath(QStringLiteral("MUSTER.docx"));
    writeDocument(QStringLiteral("MUSTER.docx"), QStringLiteral("vorher"));

    // Closed by "Schließen" (or the close box): the template is inventoried, once the office
    // program has let go of it.
    TFelderSelect edit(*vorlage);
    ASSERT_TRUE(edit.Open(nr, file));
    ASSERT_EQ(shell.calls().size(), 1);
    EXPECT_EQ(shell.calls()[0].operation, Shell::Operation::Edit);
    EXPECT_EQ(shell.calls()[0].file, QFileInfo(file).absoluteFilePath());
    // The office program's lock file is imitated by an empty file of that name. Its mere existence
    // counts, so it is closed again at once.
    QFile lock(TFelderSelect::LockFile(file));
    EXPECT_EQ(QFileInfo(lock.fileName()).fileName(), QStringLiteral(".~lock.MUSTER.docx#"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    // A refused Close leaves the edit open: the same call succeeds once the lock is removed, and
    // only then does Datum change from null to a value.
    EXPECT_FALSE(edit.Close(true));
    EXPECT_EQ(ui.texts(QStringLiteral("information")),
              QStringList{QStringLiteral("Die Vorlage ist noch in der Textverarbeitung geöffnet. Bitte speichern und schließen Sie sie dort zuerst.")});
    EXPECT_TRUE(scalar(QStringLiteral("SELECT Datum FROM Vorlage WHERE Vorlagenr = ?"), {nr}).isNull());
    ASSERT_TRUE(lock.remove());
    EXPECT_TRUE(edit.Close(true));
    EXPECT_FALSE(edit.IsOpen());
    EXPECT_FALSE(scalar(QStringLiteral("SELECT Datum FROM Vorlage WHERE Vorlagenr = ?"), {nr}).isNull()) << "inventoried";

    // "Abbrechen": after No the window stays; after Yes the copy taken before is back.
    ASSERT_TRUE(edit.Open(nr, file));
    writeDocument(QStringLiteral("MUSTER.docx"), QStringLiteral("nachher"));
    ui.clear();
    ui.pushConfirm(false);
    EXPECT_FALSE(edit.Close(false));
    ui.pushConfirm(true);
    EXPECT_TRUE(edit.Close(false));
    ASSERT_EQ(ui.texts(QStringLiteral("confirm-warning")).size(), 2);
    EXPECT_TRUE(ui.texts(QStringLiteral("confirm-warning")).first().startsWith(QStringLiteral("Achtung!\r\nIhre Änderungen werden nicht gespeichert.")));
    EXPECT_TRUE(bodyHas(QStringLiteral("MUSTER.docx"), QStringLiteral("vorher")));
    EXPECT_FALSE(bodyHas(QStringLiteral("MUSTER.docx"), QStringLiteral("nachher")));

    // A template the desktop cannot open is not taken.
    shell.setResult(Shell::NoAssociation);
    ui.clear();
    EXPECT_FALSE(edit.Open(nr, file));
    EXPECT_EQ(ui.texts(QStringLiteral("error")), QStringList{Shell::failureText(Shell::NoAssociation)});
    EXPECT_FALSE(edit.IsOpen());
    // The recorder is a local object, so the pointer to it is taken back before it is destroyed.
    setShell(nullptr);
}

// TEST_P cases run only for a suite that is instantiated, so the fixture has to be named here.
KELMIRAD_BACKENDS(AdminDialogs);

} // namespace
} // namespace kelmirad::test
