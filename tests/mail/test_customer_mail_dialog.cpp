/*
 * Checks the dialog that picks the customers to mail: which recipients its tree offers, what OK
 * refuses and what it hands on for sending. SetUp fills an init record with five recipients under
 * three advisers; the tests pass it to Init, work the widgets directly and read back rows, labels
 * and recorded messages. No mail is sent. RecipientItem addresses a row by the recipient's
 * position in that record, so the order of the table in SetUp is part of each expectation. The
 * settings service has to be registered before a dialog is created, because switches and column
 * widths are kept there.
 */
#include "CustomerMailFixture.h"

#include "frmSendKundenMail.h"
#include "uInterfaceAdmin.h"
#include "uSettingsInterfaces.h"
#include "uSettingsServices.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace kelmirad::test {
namespace {

// The dialog on the offscreen platform, over recipients of every kind:
//  0 Zeller (Adam): To, letters 1 and 2;   1 Bauer (Adam): To, blocked by the release list;
//  2 Meier (Berg): only CC, letter 3;      3 Roth (Dorn): no address, Dorn's only recipient;
//  4 Meier (Berg): a CC that is no address.
class CustomerMailDialog : public CustomerMailTest {
protected:
    void SetUp() override
    {
        CustomerMailTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The adviser number must match the one that P4 carries in the table below, since the tree
        // takes its adviser heading from it.
        db().exec(QStringLiteral("INSERT INTO Berater (EMPF_GST, EMPF_SC, EMPF_BP, Beraternr, Ber_Name, Ber_Vorname) "
                                 "VALUES (101, 1, 3, 1010103, 'Dorn', 'Vera')"));
        // Whatever an earlier test registered is dropped first. The new services keep their data
        // in this fixture's temporary folder, so each test starts without stored switches or
        // widths.
        ReleaseInterfaceAdmin();
        RegisterSettingsServices(*InterfaceAdmin(), settings.path(), QStringLiteral("tester"), settings.path());
        // The position in this table is the index the tests pass to RecipientItem. P2 appears
        // twice, once with a valid CC and once with a malformed one, so a person's number alone
        // does not identify a row.
        const struct {
            const char *persnr;
            int berater;
            const char *an, *cc;
            bool gesperrt;
            QList<int> letters;
        } recipients[] = {
            {"P1", 1010101, "zoe@beispiel.de", "", false, {1, 2}}, {"P3", 1010101, "bauer@beispiel.de", "", true, {4}},
            {"P2", 1010102, "", "max@beispiel.de", false, {3}},    {"P4", 1010103, "", "", false, {7}},
            {"P2", 1010102, "", "kein at", false, {5}},
        };
        for (const auto &r : recipients) {
            const auto info = TKundenMailEmpfaengerInfo::Create();
            info->SetAktionsNummer(1);
            info->SetBeraterNummer(r.berater);
            info->SetEmpfaengerNummer(QString::fromUtf8(r.persnr));
            info->SetEmpfaengerAdressID(QStringLiteral("A1"));
            info->SetEMailAdressAn(QString::fromUtf8(r.an));
            info->SetEMailAdressCC(QString::fromUtf8(r.cc));
            info->SetEMailGesperrt(r.gesperrt);
            for (const int id : r.letters)
                info->GetDokumente()->Add(id);
            init.EmpfInfo->Add(info);
        }
        // The dialog shows these defaults with their placeholders still in braces; it does not
        // expand them.
        init.DefaultSubject = QStringLiteral("Ihre Unterlagen");
        init.DefaultBody = QStringLiteral("{Briefanrede_1}\nbis {Datum}");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the services go before the base fixture they were
        // added on top of.
        ReleaseInterfaceAdmin();
        CustomerMailTest::TearDown();
    }

    std::shared_ptr<IUserSettingsService> userSettings() const
    {
        std::shared_ptr<IUserSettingsService> service;
        InterfaceAdmin()->FindInterface(service);
        return service;
    }
    // Flattens the tree into text so that one comparison covers its order, nesting, ticks and
    // enabled state. Adviser lines stand at the margin and recipient lines are indented by two
    // blanks. Column 4 is left out.
    static QStringList treeLines(const QTreeWidget *tree)
    {
        QStringList lines;
        for (int a = 0; a < tree->topLevelItemCount(); ++a) {
            const QTreeWidgetItem *adviser = tree->topLevelItem(a);
            lines << adviser->text(0);
            for (int r = 0; r < adviser->childCount(); ++r) {
                const QTreeWidgetItem *row = adviser->child(r);
                // The five cell texts go into a single arg() call, so a percent sign with a digit
                // in one of them is not filled by another. The two marks follow as %6 and %7.
                lines << QStringLiteral("  %1 | %2 | %3 | %4 | %5 | %6 | %7")
                             .arg(row->text(0).trimmed(), row->text(1), row->text(2), row->text(3), row->text(5))
                             .arg(row->checkState(0) == Qt::Checked ? QStringLiteral("x") : QStringLiteral("-"))
                             .arg(row->flags().testFlag(Qt::ItemIsEnabled) ? QStringLiteral("an") : QStringLiteral("aus"));
            }
        }
        return lines;
    }

    QTemporaryDir settings;
    TKundenMailInitInfo init;
};

TEST_P(CustomerMailDialog, TheTreeShowsEachRecipientWithItsCheckAndTheFiltersRemoveRowsAndEmptyAdvisers)
{
    // Stored before the dialog exists, so that it opens with the invalid addresses hidden. The
    // other switch is not stored and comes up ticked.
    userSettings()->SetBooleanSetting(QStringLiteral("KundenMail_EmpfInvalid"), false);
    const QString adam = berater->GetBeratername(1010101, true);
    const QString berg = berater->GetBeratername(1010102, true);
    const QString dorn = berater->GetBeratername(1010103, true);
    {
        // The block closes the dialog before the stored settings are read and a second dialog is
        // opened on them.
        Tfrm_SendKundenMail dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Mailversand"));
        EXPECT_EQ(dialog.HelpContext(), 50102);
        EXPECT_EQ(dialog.edtDatum->date(), clock->now().date());
        EXPECT_FALSE(dialog.btnSelectAll->isEnabled()) << "no tree yet";
        dialog.Init(init);
        EXPECT_EQ(dialog.edtSubject->text(), QStringLiteral("Ihre Unterlagen"));
        EXPECT_EQ(dialog.edtBody->toPlainText(), QStringLiteral("{Briefanrede_1}\nbis {Datum}"));
        EXPECT_TRUE(dialog.cbEmpfOhne->isChecked());
        EXPECT_FALSE(dialog.cbEmpfInvalid->isChecked());
        EXPECT_TRUE(dialog.btnSelectAll->isEnabled());
        // Zeller: two letters, the template's attachment of letter 1 and the papers' file of each.
        EXPECT_EQ(treeLines(dialog.treeListBerater),
                  QStringList({adam, "  Vera Zeller | 5 | zoe@beispiel.de |  |  | x | an",
                               "  Vera Bauer | 1 | bauer@beispiel.de |  | Empfänger nicht für E-Mailversand freigegeben! | - | aus", berg,
                               "  Vera Meier | 2 |  | max@beispiel.de |  | x | an", dorn,
                               "  Vera Roth | 1 |  |  | Für den Empfänger ist keine E-Mail Adresse hinterlegt! | - | aus"}));
        // Zeller and the Meier with the valid CC; the other two visible rows are disabled and
        // unticked.
        EXPECT_EQ(dialog.lblAnzEmpfaenger->text(), QStringLiteral("Anzahl ausgewählter Empfänger: 2"));
        // The blocked row in its own style, the row without address inactive.
        EXPECT_NE(dialog.RecipientItem(1)->background(0), dialog.RecipientItem(3)->background(0));
        EXPECT_NE(dialog.RecipientItem(1)->foreground(0), dialog.RecipientItem(3)->foreground(0));

        dialog.cbEmpfInvalid->setChecked(true);
        // A hidden recipient has no item, so the pointer is checked before it is used.
        ASSERT_TRUE(dialog.RecipientItem(4));
        EXPECT_EQ(dialog.RecipientItem(4)->text(5), QStringLiteral("Das Format der E-Mail Adresse ist ungültig! (EMail Cc)"));
        EXPECT_FALSE(dialog.RecipientItem(4)->flags().testFlag(Qt::ItemIsEnabled));
        dialog.cbEmpfOhne->setChecked(false);
        EXPECT_EQ(dialog.RecipientItem(3), nullptr);
        // Adam and Berg remain, because an adviser leaves the tree together with the last
        // recipient below it.
        EXPECT_EQ(dialog.treeListBerater->topLevelItemCount(), 2) << "Dorn has no recipient left";

        dialog.RecipientItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(dialog.lblAnzEmpfaenger->text(), QStringLiteral("Anzahl ausgewählter Empfänger: 1"));
        dialog.btnDeselectAll->click();
        EXPECT_EQ(dialog.lblAnzEmpfaenger->text(), QStringLiteral("Anzahl ausgewählter Empfänger: 0"));
        dialog.btnSelectAll->click();
        // Four recipient rows are visible now, but only the two enabled ones are ticked and
        // counted.
        EXPECT_EQ(dialog.lblAnzEmpfaenger->text(), QStringLiteral("Anzahl ausgewählter Empfänger: 2"));
        EXPECT_EQ(dialog.RecipientItem(4)->checkState(0), Qt::Unchecked) << "disabled rows stay unticked";
        dialog.treeListBerater->header()->resizeSection(2, 321);
    }
    // The default passed in is the opposite of the expected value, here and in the next check, so
    // a setting that was never stored cannot pass.
    EXPECT_FALSE(userSettings()->GetBooleanSetting(QStringLiteral("KundenMail_EmpfOhne"), true)) << "the switches are kept";
    EXPECT_TRUE(userSettings()->GetBooleanSetting(QStringLiteral("KundenMail_EmpfInvalid"), false));
    Tfrm_SendKundenMail again;
    EXPECT_EQ(again.treeListBerater->header()->sectionSize(2), 321) << "the layout is restored";
}

TEST_P(CustomerMailDialog, OkChecksTheServerTheSenderAndTheChoiceAndTheResultHoldsTheTickedRecipients)
{
    Tfrm_SendKundenMail dialog;
    dialog.Init(init);
    // The rows build on each other and cannot be reordered: each one first clears the obstacle of
    // the row before and then sets up its own, following the order in which OK makes its checks.
    const struct {
        const char *name;
        std::function<void()> prepare;
        QString kind, text;
    } refusals[] = {
        {"server off", [&] { ini->xMailSettings.xMailServerActive->Write(false); }, "warning", QStringLiteral("Der Mailserver ist abgeschaltet.")},
        {"no sender",
         [&] {
             // With the server active again the check gets as far as the sender, who is now
             // missing.
             ini->xMailSettings.xMailServerActive->Write(true);
             users->DeleteUser({QStringLiteral("tester"), Sender});
         },
         "error",
         QStringLiteral("Ihr aktuell angemeldeter Benutzer ist nicht als Mail-Absender eingetragen.\rVor dem Versenden der Mails müssen Sie dies "
                        "in den administrativen Aufgaben nachholen.")},
        {"nobody ticked",
         [&] {
             users->AppendUser({QStringLiteral("tester"), Sender});
             dialog.btnDeselectAll->click();
         },
         "information", QStringLiteral("Es wurden keine Empfänger zum Mailversand selektiert.")},
        {"two ticked, No",
         [&] {
             // Ticks Zeller and Meier, which is enough for the question; the queued answer
             // declines it.
             dialog.btnSelectAll->click();
             ui.pushConfirm(false);
         },
         "confirm", QStringLiteral("Es ist mehr als ein Empfänger für den Mailversand ausgewählt. \r\nSoll der Versand jetzt gestartet werden?")},
    };
    for (const auto &r : refusals) {
        SCOPED_TRACE(r.name);
        // Cleared before each step, so that the comparison sees only the messages of this
        // accept().
        ui.clear();
        r.prepare();
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << "the dialog stays open";
        EXPECT_EQ(ui.texts(r.kind), QStringList{r.text});
    }
    ui.clear();
    // Leaves Meier as the only ticked recipient, one below the number that brings up the question.
    dialog.RecipientItem(0)->setCheckState(0, Qt::Unchecked);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << "one recipient goes without a question";
    EXPECT_TRUE(ui.texts().isEmpty());

    // Changed after OK to show that GetResult reads the fields at the moment it is called.
    dialog.edtSubject->setText(QStringLiteral("Neu"));
    dialog.edtBody->setPlainText(QStringLiteral("Text"));
    dialog.edtDatum->setDate(QDate(2026, 4, 1));
    TKundenMailSendInfo result;
    dialog.GetResult(result);
    EXPECT_EQ(result.Subject, QStringLiteral("Neu"));
    EXPECT_EQ(result.Body, QStringLiteral("Text"));
    EXPECT_EQ(result.Datum.date(), QDate(2026, 4, 1));
    ASSERT_EQ(result.EmpfSend->GetCount(), 1);
    EXPECT_EQ(result.EmpfSend->GetItem(0)->GetEmpfaengerNummer(), QStringLiteral("P2"));
    EXPECT_EQ(result.EmpfSend->GetItem(0)->GetEMailAdressCC(), QStringLiteral("max@beispiel.de"));
    EXPECT_TRUE(result.EmpfSend->GetItem(0)->GetSendMail());
    // GetResult marks the ticked recipients only; Zeller, unticked above, keeps the flag off in
    // the init record.
    EXPECT_FALSE(AsSendInfo(init.EmpfInfo->GetItem(0))->GetSendMail()) << "unticked recipients are not marked";
}

KELMIRAD_BACKENDS(CustomerMailDialog);

} // namespace
} // namespace kelmirad::test
