/*
 * Contains the dialogs for a validation result, a mail user and a mail domain, and a panel for the
 * mail text and its options. The two entry dialogs pass values through reference parameters and
 * differ on cancel: the user dialog leaves them alone, the domain dialog empties its own. The
 * panel loads from and saves to the shared settings in SBIni. Its DataSave checks nothing, so the
 * test of the options is the separate call Validate.
 */
#include "frmMailDialogs.h"

#include "Interaction.h"
#include "clsBerater.h"
#include "clsIni.h"
#include "uMailDialogsLogic.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

TFrmEMailValidateLog::TFrmEMailValidateLog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEMailValidateLog"));
    setWindowTitle(QStringLiteral("Ergebnis E-Mail Validierung"));
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    // Keeps each log line on one screen line; long ones are scrolled.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Speichern"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    // A button with ActionRole does not close the dialog, so it needs its own connection and the
    // log stays open after saving.
    connect(save, &QPushButton::clicked, this, &TFrmEMailValidateLog::Save);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo);
    layout->addWidget(buttons);
    resize(700, 500);
}

void TFrmEMailValidateLog::DataToGui(const QString &log, const QString &caption)
{
    Memo->setPlainText(log);
    // An empty caption keeps the present title. Save passes the title on to the file dialog, so a
    // caption set here appears there too.
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

bool TFrmEMailValidateLog::Save()
{
    QString file = kelmirad::interaction().chooseSaveFile(windowTitle(), QString(), QStringLiteral("Textdatei [*.txt] (*.txt)"));
    // No file chosen means the user cancelled, so there is no message.
    if (file.isEmpty())
        return false;
    // "ergebnis" becomes "ergebnis.txt", while "ergebnis.TXT" is left as it is.
    if (!file.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        file += QStringLiteral(".txt");
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open or write leaves an existing file untouched. The three steps depend on each other, and
    // the first failure skips the rest.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(Memo->toPlainText().toUtf8()) < 0 || !out.commit()) {
        kelmirad::interaction().error(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(file, out.errorString()));
        return false;
    }
    return true;
}

TFormMailUser::TFormMailUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormMailUser"));
    setWindowTitle(QStringLiteral("Mail-Benutzer"));
    EditUser = new QLineEdit(this);
    EditMail = new QLineEdit(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Benutzername"), EditUser);
    form->addRow(QStringLiteral("Email-Adresse"), EditMail);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// When an entry is edited the user name is locked and only the address can change. The lock is set
// anew on each call, so one dialog object can serve both modes in turn.
void TFormMailUser::Prepare(TShowMode mode, const QString &user, const QString &address)
{
    setWindowTitle(mode == mAppend ? QStringLiteral("EMail-Benutzer anlegen") : QStringLiteral("EMail-Benutzer ändern"));
    EditUser->setReadOnly(mode == mEdit);
    EditUser->setText(user);
    EditMail->setText(address);
}

int TFormMailUser::MyShowModal(TShowMode mode, QString &user, QString &address)
{
    Prepare(mode, user, address);
    const int result = exec();
    // The caller's strings are written only after OK, so they need no backup copy.
    if (result == QDialog::Accepted) {
        user = EditUser->text();
        address = EditMail->text();
    }
    return result;
}

TFormDomainAdd::TFormDomainAdd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormDomainAdd"));
    setWindowTitle(QStringLiteral("Mail-Domäne  anlegen"));
    EditDomain = new QLineEdit(this);
    EditDomain->setPlaceholderText(QStringLiteral("sparkasse-beispiel.de"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Domänenname"), EditDomain);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    // OK goes through CheckAndAccept instead of straight to accept, so a refused name leaves the
    // dialog open with the text in it.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormDomainAdd::CheckAndAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TFormDomainAdd::CheckAndAccept()
{
    // An empty error text means the name is accepted.
    const QString error = TMailDialogsLogic::DomainError(Domain());
    if (!error.isEmpty()) {
        kelmirad::interaction().error(error);
        return;
    }
    accept();
}

QString TFormDomainAdd::MyShowModal(QString &domain)
{
    EditDomain->setText(domain);
    // On cancel the caller's variable is emptied as well, so a caller that needs the previous name
    // has to keep its own copy. The return value is the same string as the parameter.
    domain = exec() == QDialog::Accepted ? Domain() : QString();
    return domain;
}

// Used both for the check and for the result, so what was checked is what is returned: "
// sparkasse-beispiel.de " is handled without the outer blanks.
QString TFormDomainAdd::Domain() const
{
    return EditDomain->text().trimmed();
}

TFrameMailtext::TFrameMailtext(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameMailtext"));
    auto *tabs = new QTabWidget(this);

    auto *textPage = new QWidget(tabs);
    EditMailSubject = new QLineEdit(textPage);
    MemoMailBody = new QPlainTextEdit(textPage);
    auto *textLayout = new QVBoxLayout(textPage);
    textLayout->addWidget(new QLabel(QStringLiteral("Betreffzeile"), textPage));
    textLayout->addWidget(EditMailSubject);
    textLayout->addWidget(new QLabel(QStringLiteral("Nachrichtentext"), textPage));
    textLayout->addWidget(MemoMailBody);
    textLayout->addWidget(new QLabel(QStringLiteral("Als Platzhalter können im Mailtext die Variablen {Ber_Briefanrede}, {Datum} sowie die \n"
                                                    "vorhandenen Beraterfelder (z.B. {Ber_Name}) verwendet werden."),
                                     textPage));
    tabs->addTab(textPage, QStringLiteral("Mailtext"));

    auto *testPage = new QWidget(tabs);
    MemoMailTest = new QPlainTextEdit(testPage);
    MemoMailTest->setReadOnly(true);
    auto *test = new QPushButton(QStringLiteral("Prüfen"), testPage);
    // The list of missing addresses is made only on this click, not when the panel is loaded.
    connect(test, &QPushButton::clicked, this, &TFrameMailtext::DoTestMailAddi);
    auto *testLayout = new QVBoxLayout(testPage);
    testLayout->addWidget(new QLabel(QStringLiteral("Bei folgenden Mitarbeitern ist keine Mailadresse eingetragen:"), testPage));
    testLayout->addWidget(MemoMailTest);
    testLayout->addWidget(test);
    tabs->addTab(testPage, QStringLiteral("Prüfung Mailadressen"));

    auto *optionPage = new QWidget(tabs);
    cbSendEMail1 = new QCheckBox(QStringLiteral("Beraterlisten an E-Mail Adresse 1 versenden"), optionPage);
    cbSendEMail2 = new QCheckBox(QStringLiteral("Beraterlisten an E-Mail Adresse 2 versenden"), optionPage);
    cbMitarbeiterListe = new QCheckBox(QStringLiteral("mit Mitarbeiterliste als Anhang"), optionPage);
    cbDokumenteMitSenden = new QCheckBox(QStringLiteral("Dokumente mitsenden"), optionPage);
    auto *optionLayout = new QVBoxLayout(optionPage);
    for (QCheckBox *box : {cbSendEMail1, cbSendEMail2, cbMitarbeiterListe, cbDokumenteMitSenden})
        optionLayout->addWidget(box);
    optionLayout->addStretch();
    tabs->addTab(optionPage, QStringLiteral("Optionen"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

// The first parameter is ignored. With direct false the fields are locked after loading until
// ChangeStateMail(true) is called; with direct true their state stays as it was. SBIni has to be
// set before this call and before DataSave, as neither tests it.
int TFrameMailtext::DataLoad(bool, bool direct)
{
    TMailModulSettings &m = SBIni->xMailModulSettings;
    cbMitarbeiterListe->setChecked(m.xMailMitBerListe->ReadBoole());
    cbDokumenteMitSenden->setChecked(m.xDokumente->ReadBoole());
    cbSendEMail1->setChecked(m.xSendEMail1->ReadBoole());
    cbSendEMail2->setChecked(m.xSendEMail2->ReadBoole());
    EditMailSubject->setText(m.xMailSubject->ReadAlpha());
    // The body is stored as a list of lines and joined here; DataSave splits it at the same
    // character, so the lines survive a load and save.
    MemoMailBody->setPlainText(m.xMailBody->xValMemo.join(QLatin1Char('\n')));
    if (!direct)
        ChangeStateMail(false);
    return 1;
}

int TFrameMailtext::DataSave()
{
    TMailModulSettings &m = SBIni->xMailModulSettings;
    m.xMailMitBerListe->Write(cbMitarbeiterListe->isChecked());
    m.xDokumente->Write(cbDokumenteMitSenden->isChecked());
    m.xSendEMail1->Write(cbSendEMail1->isChecked());
    m.xSendEMail2->Write(cbSendEMail2->isChecked());
    m.xMailSubject->Write(EditMailSubject->text());
    // The lines go into xValMemo first, because the Write() that follows takes no value. Empty
    // parts are kept: blank lines remain, and an empty body becomes a list with one empty string.
    m.xMailBody->xValMemo = MemoMailBody->toPlainText().split(QLatin1Char('\n'));
    m.xMailBody->Write();
    return 1;
}

bool TFrameMailtext::Validate()
{
    // Tests the check boxes as they stand on the screen, not the saved settings, so it can run
    // before DataSave.
    return TMailDialogsLogic::ValidateTargets(cbSendEMail1->isChecked(), cbSendEMail2->isChecked(), kelmirad::interaction());
}

// Covers the text and option fields only; the page with the address check stays usable while the
// rest is locked.
void TFrameMailtext::ChangeStateMail(bool enabled)
{
    // The list type is spelled out because the controls have different classes and no common
    // element type could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{cbSendEMail1, cbSendEMail2, cbMitarbeiterListe, cbDokumenteMitSenden, EditMailSubject, MemoMailBody})
        w->setEnabled(enabled);
}

void TFrameMailtext::DoTestMailAddi()
{
    // Clearing first means that without cBerater the memo is empty instead of showing an older
    // result.
    MemoMailTest->clear();
    if (cBerater)
        MemoMailTest->setPlainText(TMailDialogsLogic::MissingAdviserAddresses(*cBerater).join(QLatin1Char('\n')));
}

// Looks at the body on the screen, saved or not, and not at the subject line. The match is
// case-sensitive, so "{datum}" does not count.
bool TFrameMailtext::IsDatumUsed() const
{
    return MemoMailBody->toPlainText().contains(QLatin1String("{Datum}"));
}
