/*
 * Drives the data center without a window: runs are loaded through the filter boxes, nodes are
 * selected, and the page data, messages and database rows that result are compared. Dialogs are
 * scripted, so a test first sets the answer and then calls the method that asks for it. Selecting
 * a node fills the page for its kind, and the editing methods work on that selection, so select
 * has to come before AdresseAendern or MemoBearbeiten. A reload builds the tree anew under the
 * current boxes and drops the search hits.
 */
#include "DataCenterLogicFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace kelmirad;
using kelmirad::test::DataCenterLogicTest;

namespace {

TEST_P(DataCenterLogicTest, LoadingRuns)
{
    EXPECT_EQ(profil->FindProfil("Standard"), 1) << "written at the start";
    EXPECT_EQ(center->Profiles, QStringList{"Standard"});

    center->LoadAktion(false);
    EXPECT_EQ(center->Aktionsnummern(), QStringList{"2"}) << "the last run";
    // The number in round brackets counts the letters below a node, and one letter gives 1 on
    // every level above it.
    EXPECT_EQ(shownTree(), (QStringList{"Aktion: 2 - 06.03.2024 (1) [1]", "  Berater: 101 01 01 Adam, Anna (1) [2]", "    Vorlage: Anschreiben (1) [3]",
                                        "      Empfänger: Meier, Max (1) [7]", "        Dokument: 6 [9]"}));

    loadRunOne();
    // Two loads have taken place but a single caption was recorded: LoadAktion(false) takes the
    // last run without asking.
    EXPECT_EQ(dialogs.captions, QStringList{"Zu ladende Aktionen wählen"});
    EXPECT_EQ(shownTree().first(), "Aktion: 1 - 05.03.2024 - Herbst (5) [1]");
    EXPECT_TRUE(CentralVar().QuickFilter.Printed);
    EXPECT_FALSE(CentralVar().FilterRec.SimpleFilter) << "all four boxes";

    // Cancelling the selection keeps the tree.
    const QStringList before = shownTree();
    // An empty selection plays the cancelled dialog.
    dialogs.selection = {};
    center->LoadAktion(true);
    EXPECT_EQ(shownTree(), before);

    // No box checked: refused, the tree stays.
    center->Unbearbeitet = center->Gedruckt = center->Gesendet = center->Blockiert = false;
    // With no box checked no letter could pass the filter, so the load is refused with 0 before
    // the tree is touched.
    EXPECT_EQ(center->LoadAktionInternal(), 0);
    EXPECT_TRUE(ui.hasShown("Mindestens eine Auswahl muss getroffen werden:\nUngedruckt/Gedruckt/Gesendet/Geblockt"));
    EXPECT_EQ(shownTree(), before);

    // Set directly, past the setter, so that SetUnbearbeitet has something to uncheck.
    center->Gedruckt = center->Gesendet = true;
    center->SetUnbearbeitet(true);
    EXPECT_FALSE(center->Gedruckt || center->Gesendet || center->Blockiert) << "\"unbearbeitet\" unchecks the others";
    center->KontextReload();
    // The same run is loaded without a dialog, now under the one box left: two of its five letters
    // remain, and the caption follows the filter.
    EXPECT_EQ(shownTree().first(), "Aktion: 1 - 05.03.2024 - Herbst (2) [1]");
    EXPECT_TRUE(CentralVar().FilterRec.SimpleFilter);
}

TEST_P(DataCenterLogicTest, EachKindOfNodeShowsItsPage)
{
    loadRunOne();
    select("Aktion: 1 - 05.03.2024 - Herbst (5)");
    EXPECT_EQ(center->CurrentPage(), TDCPage::Aktion);
    EXPECT_EQ(center->AktionPage.Dokumente, 5);
    EXPECT_EQ(center->AktionPage.Gedruckt, 1);
    EXPECT_EQ(center->AktionPage.Gesendet, 1);
    EXPECT_EQ(center->AktionPage.Blockiert, 1);
    // Rest isn't the total less the three counts above, which would be 5 - 1 - 1 - 1 = 2. Don't
    // derive one of these figures from the others.
    EXPECT_EQ(center->AktionPage.Rest, 3);

    select("Berater: 101 01 01 Adam, Anna (2)");
    EXPECT_EQ(center->CurrentPage(), TDCPage::Berater);
    const TDCBeraterPage &b = center->BeraterPage;
    EXPECT_EQ(QStringList({b.Beraterschluessel, b.Name, b.Telefon, b.GST, b.GSTName, b.GSTTelefon, b.GSTTelefax}),
              QStringList({"101 01 01", "Adam, Anna", "123", "101", "Hauptstelle", "0800 1", "0800 2"}));

    TDCNode *templateNode = select("Vorlage: Anschreiben (1)");
    ASSERT_TRUE(templateNode);
    EXPECT_EQ(center->CurrentPage(), TDCPage::Vorlage);
    EXPECT_EQ(center->VorlagePage.Name, "Anschreiben");
    // The caption counts one letter and so does AnzahlBerater, whereas this total is 3: it reaches
    // beyond the branch in which the template node stands.
    EXPECT_EQ(center->VorlagePage.AnzahlGesamt, "3");
    EXPECT_TRUE(center->VorlagePage.AnzahlGesamtEnabled);
    EXPECT_EQ(center->VorlagePage.AnzahlBerater, "1");

    select("Empfänger: Zeller, Zoe (1)");
    EXPECT_EQ(center->CurrentPage(), TDCPage::Empfaenger);
    // The page joins the salutation and the address lines. The original address is kept beside it,
    // and AdresseAm stays empty until someone changes the address.
    EXPECT_EQ(center->EmpfaengerPage.Adresse, "Frau\nWeg 1");
    EXPECT_EQ(center->EmpfaengerPage.AdresseOriginal, "Frau\nWeg 1 alt");
    EXPECT_EQ(center->EmpfaengerPage.Personennummer, "111");
    EXPECT_EQ(center->EmpfaengerPage.AdresseAm, "");

    TDCNode *letter = select("Dokument: 5");
    ASSERT_TRUE(letter);
    EXPECT_EQ(center->CurrentPage(), TDCPage::Dokument);
    EXPECT_EQ(letter->childCount(), 2) << "customers on the first selection";
    const TDCDokumentPage &d = center->DokumentPage;
    EXPECT_EQ(QStringList({d.DokumentID, d.Vorlage, d.Berater, d.Sachbearbeiter, d.BeraterOriginal, d.Personennummer, d.Empfaenger}),
              QStringList({"5", "Erinnerung", "101 01 02", "101 02 01", "", "333", "Frau\nWeg 1"}));
    EXPECT_TRUE(d.EmpfaengerEnabled);
    EXPECT_FALSE(d.Blockiert);
    // Selecting the letter again must not append the customers a second time, which would give
    // four children.
    center->ChangeTreeViewNode({letter});
    EXPECT_EQ(letter->childCount(), 2) << "added once";

    // The papers have to be in the table before the customer is selected, because the page is
    // filled at that moment.
    insertPaperRow(5, 1, 1, "Bilanz 2023");
    insertPaperRow(5, 1, 2, "Steuerbescheid");
    db().exec("UPDATE DokumentKundeUnterlagen SET ErsetztManuell=?, MemoUnterlage='liegt vor' WHERE DokumentID=5 AND Lnr=2", {true});
    select("Kunde: Karl Klein jun.");
    EXPECT_EQ(center->CurrentPage(), TDCPage::Kunde);
    EXPECT_EQ(center->KundePage.Kunde, (QStringList{"Karl Klein jun.", ""}));
    EXPECT_EQ(center->KundePage.Berater, "101 01 03") << "the customer's own adviser";
    ASSERT_EQ(center->KundePage.Unterlagen.size(), 2);
    QStringList papers;
    for (const TDCUnterlageRow &row : center->KundePage.Unterlagen)
        papers << row.Unterlage;
    // The papers' order on the page is left open: manual is the row, counted from 1, that holds
    // the paper suppressed by hand. The other one is 3 - manual, so 1 gives 2 and 2 gives 1.
    const int manual = center->KundePage.Unterlagen[0].UnterdruecktManuell ? 1 : 2;
    EXPECT_TRUE(center->KundePage.Unterlagen[manual - 1].UnterdruecktManuell);
    EXPECT_EQ(center->UnterlageHint(manual), "liegt vor");
    EXPECT_EQ(center->UnterlageHint(3 - manual), "");
    // Grid rows count from 1 because row 0 is the header. With two papers the rows 1 and 2 are
    // valid, and 3 lies past the end; both misses give -1.
    EXPECT_EQ(center->GetCurrentUnterlagenLnr(0), -1) << "the header";
    EXPECT_EQ(center->GetCurrentUnterlagenLnr(3), -1);

    select("Kunde: Empfänger selbst");
    EXPECT_EQ(center->KundePage.Kunde, (QStringList{"Frau", "Berta Bauer"})) << "the marker customer is the recipient";
    EXPECT_EQ(center->KundePage.Personennummer, "333");

    center->ChangeTreeViewNode({letter, templateNode});
    EXPECT_TRUE(center->MultiSelected());
    center->ChangeTreeViewNode({letter});
    EXPECT_FALSE(center->MultiSelected());
    EXPECT_TRUE(memo.lines.isEmpty()) << memo.lines.join("|").toStdString();
}

TEST_P(DataCenterLogicTest, ChangingTheAddress)
{
    loadRunOne();
    // Written before the node is selected, so that the page picks the address up.
    db().exec("UPDATE Empfaenger SET EMailAn='zoe@example.de' WHERE EmpfPersnr=?", {"P'1"});
    select("Empfänger: Zeller, Zoe (1)");
    EXPECT_EQ(center->EmpfaengerPage.EMailAn, "zoe@example.de");

    // With the setting off, the method must stop with a message; no dialog answer has been
    // prepared for this call.
    ASSERT_EQ(ini->xBaseSettings.xBriefChangeErlaubt->Write(false), 1);
    center->AdresseAendern();
    EXPECT_TRUE(ui.hasShown("\"Änderung der Briefe vor Ausdruck zulassen\" wurde in den Grundeinstellungen deaktiviert."));

    ASSERT_EQ(ini->xBaseSettings.xBriefChangeErlaubt->Write(true), 1);
    // The To address differs from the stored one in case alone, while the Cc address is new. This
    // tells apart the two checks below: no manual To address is kept, but the time of the mail
    // change is set because of the Cc.
    dialogs.address = TAdresseEditData{"Neuer Weg 2", "", "", "ZOE@example.de", "cc@example.de", ""};
    center->AdresseAendern();
    // The dialog is handed the address without the salutation that the page puts in front of it.
    EXPECT_EQ(dialogs.shownAddress.Adresse, "Weg 1");
    TEmpfaengerFullRec rec;
    ASSERT_EQ(empfaenger->GetEmpfaenger("P'1", "A1", rec), 1);
    EXPECT_EQ(rec.Adresse, "Neuer Weg 2");
    EXPECT_EQ(rec.AdresseChangeAm.date(), QDate(2024, 3, 5));
    EXPECT_EQ(rec.EMailAnManual.trimmed(), "") << "a change of case only is none";
    EXPECT_EQ(rec.EMailCCManual, "cc@example.de");
    EXPECT_TRUE(IsDateSet(rec.EMailChangeAm));
    EXPECT_FALSE(IsDateSet(rec.BriefanredeChangeAm));
    EXPECT_EQ(center->EmpfaengerPage.Adresse, "Frau\nNeuer Weg 2");
    EXPECT_EQ(center->EmpfaengerPage.AdresseAm, "05.03.2024 09:30:15");
    // Letter 1 goes to this recipient and has to be marked as changed; letter 2 shows that the
    // mark doesn't spread over the run.
    EXPECT_TRUE(letterChanged(1));
    EXPECT_FALSE(letterChanged(2));

    center->SetOriginaladresse(true);
    ASSERT_EQ(empfaenger->GetEmpfaenger("P'1", "A1", rec), 1);
    EXPECT_TRUE(rec.DoUseAdresseOriginal);
    EXPECT_TRUE(center->EmpfaengerPage.Originaladresse);
}

TEST_P(DataCenterLogicTest, TheLetterMemo)
{
    loadRunOne();
    select("Dokument: 3");
    dialogs.memo = QStringList{"Kunde ruft zurück", "am Montag"};
    center->MemoBearbeiten();
    EXPECT_EQ(dialogs.captions.last(), "Notizen");
    EXPECT_EQ(scalar("SELECT DokMemo FROM Dokument WHERE DokumentID=3").toString(), "Kunde ruft zurück\nam Montag");
    EXPECT_TRUE(letterChanged(3));
    // Without a memo the dialog counts as cancelled, and the text stored before has to survive.
    dialogs.memo.reset();
    center->MemoBearbeiten();
    EXPECT_EQ(center->DokumentPage.Memo, "Kunde ruft zurück\nam Montag");
}

TEST_P(DataCenterLogicTest, Searching)
{
    // No run is loaded yet, so the search ends with a message before its dialog opens; the count
    // of 0 below proves that.
    EXPECT_EQ(center->DokSuche(), nullptr);
    EXPECT_TRUE(ui.hasShown("Bitte laden Sie erst Aktionen."));
    EXPECT_EQ(dialogs.searchDialogs, 0);

    loadRunOne();
    // No name is given, and the two number fields hold text that reads as 0. That leaves no field
    // filled where exactly one is required.
    dialogs.searches = {{"", "abc", "x"}};
    EXPECT_EQ(center->DokSuche(), nullptr);
    EXPECT_TRUE(ui.hasShown("Bitte genau ein Feld ausfüllen")) << "fields that are no numbers count as 0";

    dialogs.searches = {{"bauer", "", ""}};
    TDCNode *hit = center->DokSuche();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text(), "Empfänger: Bauer, Berta (1)");
    QStringList next;
    while (TDCNode *n = center->DokSucheNext())
        next << n->text();
    // The search ignores case and returns recipients as well as their letters, in tree order. The
    // recipient appears twice because she has a node of her own above each of her two letters.
    EXPECT_EQ(next, (QStringList{"Dokument: 3", "Empfänger: Bauer, Berta (1)", "Dokument: 5"}));
    EXPECT_TRUE(ui.hasShown("Keine weiteren Dokumente gefunden."));

    // A new load forgets the hits: "Weitersuchen" asks again.
    center->KontextReload();
    dialogs.searches = {{"", "", "999"}};
    EXPECT_EQ(center->DokSucheNext(), nullptr);
    // One dialog each for "abc", "bauer" and "999". The steps through the hits opened none, and
    // neither did the first call without a run.
    EXPECT_EQ(dialogs.searchDialogs, 3);
    EXPECT_TRUE(ui.hasShown("Keine Dokumente gefunden."));
}

TEST_P(DataCenterLogicTest, SavingTheRunLogWritesItsLinesOrSaysWhyNot)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString saved = folder.filePath("protokoll.txt");
    // A disk that is full takes the file but not its lines.
    const QString full = folder.filePath("voll.txt");
    // On Linux, /dev/full can be opened for writing but refuses the data for lack of space. As
    // writes are buffered, the failure may show up only when the buffer is flushed, so a check of
    // the open alone would miss it.
    ASSERT_TRUE(QFile::link("/dev/full", full));
    // The answer stands for the file name the user would choose.
    ui.pushAnswer(saved);
    EXPECT_TRUE(center->ProtokollSpeichern({"Zeile 1", "Zeile 2"}));
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("Zeile 1\nZeile 2\n"));
    EXPECT_TRUE(ui.texts("error").isEmpty());

    ui.pushAnswer(full);
    EXPECT_FALSE(center->ProtokollSpeichern({"Zeile 1"}));
    const QStringList errors = ui.texts("error");
    ASSERT_EQ(errors.size(), 1);
    // The reason after the colon comes from the system, so just the part before it is compared.
    EXPECT_TRUE(errors.first().startsWith("Die Datei " + full + " konnte nicht geschrieben werden: ")) << errors.first().toStdString();
}

KELMIRAD_BACKENDS(DataCenterLogicTest);

} // namespace
