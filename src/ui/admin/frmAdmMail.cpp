/*
 * Builds the mail page: server data, permitted target domains, sender addresses, the mail log and
 * a test mail. Two ways of storing meet here. Server data and domains live in the widgets until
 * GuiToData collects them, while adding, changing or deleting a user goes to cEMailUser at once
 * and the grid is then read again by FillUsers. DataToGui does not fill that grid, so FillUsers
 * has to be called as well. UpdateMailEnabled derives the usable controls from the two check boxes
 * for activation and authentication.
 */
#include "frmAdmMail.h"

#include "Interaction.h"
#include "clsEMailUser.h"
#include "clsMailModul.h"
#include "frmEMailLog.h"
#include "frmMailDialogs.h"
#include "uAdminPageTools.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>

using kelmirad::interaction;

TFrameAdminMail::TFrameAdminMail(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    CheckMailActive = new QCheckBox(QStringLiteral("Mailserverfunktionalität aktivieren"), this);
    layout->addWidget(CheckMailActive);
    auto *serverForm = new QFormLayout;
    EditMailServer = new QLineEdit(this);
    EditMailPort = new QLineEdit(this);
    CheckMailAuth = new QCheckBox(QStringLiteral("Mailserver erfordert Authentifizierung"), this);
    CheckMailTLS = new QCheckBox(QStringLiteral("TLS verwenden"), this);
    EditMailUser = new QLineEdit(this);
    EditMailPassword = new QLineEdit(this);
    // Masks only the display; text() still returns the real entry, which GuiToData relies on.
    EditMailPassword->setEchoMode(QLineEdit::Password);
    EditMailTo = new QLineEdit(this);
    serverForm->addRow(QStringLiteral("Mailserver"), EditMailServer);
    serverForm->addRow(QStringLiteral("Port"), EditMailPort);
    serverForm->addRow(CheckMailAuth);
    serverForm->addRow(CheckMailTLS);
    serverForm->addRow(QStringLiteral("Benutzername"), EditMailUser);
    serverForm->addRow(QStringLiteral("Passwort"), EditMailPassword);
    serverForm->addRow(QStringLiteral("optionaler Standard-Empfänger (Fachbereich)"), EditMailTo);
    layout->addLayout(serverForm);
    auto *lists = new QHBoxLayout;
    auto *domainGroup = new QGroupBox(QStringLiteral("Erlaubte Zieldomänen"), this);
    auto *domainLayout = new QVBoxLayout(domainGroup);
    ListDomains = new QListWidget(domainGroup);
    domainLayout->addWidget(ListDomains);
    auto *domainButtons = new QHBoxLayout;
    QPushButton *domainAdd = TAdminPageTools::AddButton(QStringLiteral("Domäne hinzufügen"), domainGroup, domainButtons);
    QPushButton *domainRemove = TAdminPageTools::AddButton(QStringLiteral("Domäne entfernen"), domainGroup, domainButtons);
    connect(domainAdd, &QPushButton::clicked, this, &TFrameAdminMail::DomainAdd);
    connect(domainRemove, &QPushButton::clicked, this, &TFrameAdminMail::DomainRemove);
    domainLayout->addLayout(domainButtons);
    lists->addWidget(domainGroup);
    auto *userGroup = new QGroupBox(QStringLiteral("Absenderadressen"), this);
    auto *userLayout = new QVBoxLayout(userGroup);
    // Column 0 holds the user and column 1 the address; Senders, UserEdit and UserDelete read the
    // cells by these numbers.
    GridUsers = new QTableWidget(0, 2, userGroup);
    GridUsers->setHorizontalHeaderLabels({QStringLiteral("Benutzer"), QStringLiteral("EMail")});
    GridUsers->setColumnWidth(0, 100);
    GridUsers->setColumnWidth(1, 250);
    GridUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be typed into, because such a change would never reach cEMailUser. A double
    // click opens the edit dialog instead.
    GridUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridUsers->verticalHeader()->hide();
    // The signal's row and column are dropped, as UserEdit takes the current row, which the double
    // click has just set.
    connect(GridUsers, &QTableWidget::cellDoubleClicked, this, &TFrameAdminMail::UserEdit);
    userLayout->addWidget(GridUsers);
    auto *userButtons = new QHBoxLayout;
    QPushButton *userAdd = TAdminPageTools::AddButton(QStringLiteral("Benutzer anlegen"), userGroup, userButtons);
    QPushButton *userEdit = TAdminPageTools::AddButton(QStringLiteral("Benutzer ändern"), userGroup, userButtons);
    QPushButton *userDelete = TAdminPageTools::AddButton(QStringLiteral("Benutzer löschen"), userGroup, userButtons);
    connect(userAdd, &QPushButton::clicked, this, &TFrameAdminMail::UserAdd);
    connect(userEdit, &QPushButton::clicked, this, &TFrameAdminMail::UserEdit);
    connect(userDelete, &QPushButton::clicked, this, &TFrameAdminMail::UserDelete);
    userLayout->addLayout(userButtons);
    lists->addWidget(userGroup);
    layout->addLayout(lists);
    auto *buttons = new QHBoxLayout;
    connect(TAdminPageTools::AddButton(QStringLiteral("Mailprotokoll"), this, buttons), &QPushButton::clicked, this,
            &TFrameAdminMail::ShowMailLog);
    QPushButton *testMail = TAdminPageTools::AddButton(QStringLiteral("Testmail"), this, buttons);
    connect(testMail, &QPushButton::clicked, this, &TFrameAdminMail::SendTestMail);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Holds the controls that depend on the activation box alone. User name and password are left
    // out because they need authentication too, and the log button because the log stays available
    // with mail switched off.
    MailControls = {EditMailServer, EditMailPort, CheckMailAuth, CheckMailTLS, GridUsers, userAdd, userEdit, userDelete,
                    ListDomains, domainAdd, domainRemove, EditMailTo, testMail};
    connect(CheckMailActive, &QCheckBox::toggled, this, &TFrameAdminMail::UpdateMailEnabled);
    connect(CheckMailAuth, &QCheckBox::toggled, this, &TFrameAdminMail::UpdateMailEnabled);
}

void TFrameAdminMail::DataToGui(const TAdminSettings::Mail &mail)
{
    CheckMailActive->setChecked(mail.server.active);
    EditMailServer->setText(mail.server.host);
    EditMailPort->setText(mail.server.port);
    CheckMailAuth->setChecked(mail.server.useAuth);
    CheckMailTLS->setChecked(mail.server.useTls);
    EditMailUser->setText(mail.server.user);
    EditMailPassword->setText(mail.server.password);
    EditMailTo->setText(mail.mailTo);
    // Emptied first so that a second load does not double the entries. Blank entries are skipped
    // and the others trimmed: "a.de", " " and " b.de" give two rows, "a.de" and "b.de".
    ListDomains->clear();
    for (const QString &domain : mail.targetDomains)
        if (!domain.trimmed().isEmpty())
            ListDomains->addItem(domain.trimmed());
}

void TFrameAdminMail::GuiToData(TAdminSettings::Mail &mail) const
{
    mail.server.active = CheckMailActive->isChecked();
    mail.server.host = EditMailServer->text();
    mail.server.port = EditMailPort->text();
    mail.server.useAuth = CheckMailAuth->isChecked();
    mail.server.useTls = CheckMailTLS->isChecked();
    mail.server.user = EditMailUser->text();
    mail.server.password = EditMailPassword->text();
    mail.mailTo = EditMailTo->text();
    // The record's old domains are dropped, so a domain removed from the list also disappears from
    // the settings.
    mail.targetDomains.clear();
    for (int row = 0; row < ListDomains->count(); ++row)
        mail.targetDomains << ListDomains->item(row)->text();
}

QStringList TFrameAdminMail::Senders() const
{
    QStringList senders;
    // item() returns null for a cell never set; FillUsers sets both cells of each row it inserts,
    // so the address can be read directly.
    for (int row = 0; row < GridUsers->rowCount(); ++row)
        senders << GridUsers->item(row, 1)->text();
    return senders;
}

void TFrameAdminMail::FillUsers()
{
    // Comes before the test for cEMailUser, so without that object the grid ends up empty instead
    // of showing old rows. The table deletes the old items along with their rows.
    GridUsers->setRowCount(0);
    if (!cEMailUser)
        return;
    TrecMailUser rec;
    // Only a result of 1 means that rec holds a user; any other result, from either call, ends the
    // loop.
    for (int found = cEMailUser->GetFirstUser(rec); found == 1; found = cEMailUser->GetNextUser(rec)) {
        const int row = GridUsers->rowCount();
        GridUsers->insertRow(row);
        GridUsers->setItem(row, 0, new QTableWidgetItem(rec.User));
        GridUsers->setItem(row, 1, new QTableWidgetItem(rec.eMail));
    }
}

void TFrameAdminMail::UserAdd()
{
    if (!cEMailUser)
        return;
    TrecMailUser rec;
    // Anything but Accepted leaves the stored users and the domain list untouched.
    if (TFormMailUser(this).MyShowModal(mAppend, rec.User, rec.eMail) != QDialog::Accepted)
        return;
    cEMailUser->AppendUser(rec);
    // A temporary record collects the domains now in the list, including those not yet saved, so
    // that the new address is compared with what the user sees. An empty answer means there is
    // nothing to add.
    TAdminSettings::Mail mail;
    GuiToData(mail);
    const QString domain = AdminDomainToAdd(rec.eMail, mail.targetDomains);
    if (!domain.isEmpty())
        ListDomains->addItem(domain);
    // The user is already stored at this point, whereas an added domain still waits in the list
    // for GuiToData.
    FillUsers();
}

void TFrameAdminMail::UserEdit()
{
    // currentRow is -1 when no row is current, and then there is nothing to edit.
    const int row = GridUsers->currentRow();
    if (row < 0 || !cEMailUser)
        return;
    // The texts are copied out of the cells, so rec stays valid when FillUsers later deletes the
    // items.
    TrecMailUser rec{GridUsers->item(row, 0)->text(), GridUsers->item(row, 1)->text()};
    if (TFormMailUser(this).MyShowModal(mEdit, rec.User, rec.eMail) != QDialog::Accepted)
        return;
    cEMailUser->EditUser(rec);
    FillUsers();
}

void TFrameAdminMail::UserDelete()
{
    const int row = GridUsers->currentRow();
    if (row < 0 || !cEMailUser)
        return;
    const TrecMailUser rec{GridUsers->item(row, 0)->text(), GridUsers->item(row, 1)->text()};
    if (!interaction().confirm(QStringLiteral("Wollen Sie den Benutzer ") + rec.User + QStringLiteral(" wirklich löschen?"),
                               kelmirad::Interaction::QuestionType::Warning))
        return;
    // Only 1 counts as deleted. The grid is read again in either case, so it shows what is really
    // stored even after a failure.
    if (cEMailUser->DeleteUser(rec) == 1)
        interaction().information(QStringLiteral("Benutzer korrekt entfernt."));
    else
        interaction().error(QStringLiteral("Benutzer NICHT entfernt."));
    FillUsers();
}

void TFrameAdminMail::DomainAdd()
{
    QString domain;
    if (!TFormDomainAdd(this).MyShowModal(domain).isEmpty())
        ListDomains->addItem(domain);
}

void TFrameAdminMail::DomainRemove()
{
    QListWidgetItem *item = ListDomains->currentItem();
    if (!item)
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The settings follow only when
    // GuiToData is next called.
    if (interaction().confirm(QStringLiteral("Wollen Sie die Domäne ") + item->text() + QStringLiteral(" wirklich löschen?"),
                              kelmirad::Interaction::QuestionType::Warning))
        delete item;
}

void TFrameAdminMail::ShowMailLog()
{
    TFormEMailLog(this).exec();
}

void TFrameAdminMail::SendTestMail()
{
    // Both objects are passed on by dereferencing, so neither may be null.
    if (!cMailModul || !cEMailUser)
        return;
    TAdminSettings::Mail mail;
    // The test uses the entries as they stand on the page, so new server data can be tried before
    // it is saved.
    GuiToData(mail);
    QString log;
    // When Send returns false, no log window follows.
    if (!TAdminTestMail::Send(*cMailModul, *cEMailUser, mail, interaction(), log))
        return;
    TFrmEMailValidateLog window(this);
    // The log must be filled in before exec, which does not return until the window is closed.
    window.DataToGui(log, QStringLiteral("Protokoll"));
    window.exec();
}

void TFrameAdminMail::UpdateMailEnabled()
{
    const bool active = CheckMailActive->isChecked();
    // This sets only what the activation box decides; with mail off, everything in the list is
    // disabled whatever the authentication box says.
    for (QWidget *control : MailControls)
        control->setEnabled(active);
    // These two need both boxes: with mail active but authentication off they stay disabled. Their
    // text is kept, and GuiToData still reads it.
    EditMailUser->setEnabled(active && CheckMailAuth->isChecked());
    EditMailPassword->setEnabled(active && CheckMailAuth->isChecked());
}
