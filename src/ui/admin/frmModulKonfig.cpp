/*
 * Builds the tabs of the module configuration and moves their values between the controls and the
 * settings in SBIni, which must exist before the dialog is created. The constructor creates the
 * controls, lets Formularstart load them and only then connects the check boxes to the handlers
 * that enable dependent fields. OnOk validates first and afterwards writes setting by setting. The
 * mail text belongs to FrameMailtext, which loads, checks and saves its own fields when this
 * dialog tells it to.
 */
#include "frmModulKonfig.h"

#include "clsBerater.h"
#include "clsBeraterChange.h"
#include "clsIni.h"
#include "frmBeraterChange.h"
#include "frmMailDialogs.h"
#include "Interaction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *serverNote(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("Mailserver noch inaktiv."), parent);
    label->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
    return label;
}

// Decoded with QString::fromUtf8 where it is used, because the umlauts are stored as UTF-8 bytes.
// The same goes for SbText.
const char *const StbText =
    "Dieses Modul benötigt keine weitere Konfiguration.\n\n"
    "Dem Steuerberaterbrief wird eine Liste aller Kunden mit ihren Beratern und deren Kontaktdaten beigefügt.\n\n"
    "Voraussetzung sind Vorlagen mit dem Brieftyp Steuerberaterbrief und Host-Selects, die die Felder KD_GST, KD_SC "
    "und KD_BP (die Berater der Kunden) liefern.";

const char *const SbText =
    "Mit diesem Modul erhält der Sachbearbeiter die Funktionen, die sonst nur auf Beraterebene zur Verfügung stehen.\n\n"
    "Voraussetzung ist, dass das Hostsystem den Sachbearbeiter liefert: Die Selects werden um GESCHAEFTSST_SACHB als "
    "SB_GST, SERVICECENT_SACHB als SB_SC und BERATERPLATZ_SACHB als SB_BP aus der Host-Tabelle ZOZ18_PERSON erweitert.\n\n"
    "Im Data-Center wird ein Profil mit dem Sachbearbeiter als Gruppierungsebene benötigt. Die Sachbearbeiterliste kann "
    "über die Option oben abgeschaltet werden.";

} // namespace

TFormModulKonfig::TFormModulKonfig(QWidget *parent) : TModalDialog(parent, QStringLiteral("Modulkonfiguration"))
{
    setObjectName(QStringLiteral("FormModulKonfig"));
    PageControlModulKonfig = new QTabWidget(this);
    Contents()->addWidget(PageControlModulKonfig);

    auto *routing = new QWidget;
    auto *routingLayout = new QVBoxLayout(routing);
    cbModulImport = new QCheckBox(QStringLiteral("Modul Beraterrouting aktiviert."), routing);
    routingLayout->addWidget(cbModulImport);
    // Without cBeraterChange the tab shows just the check box and FrameRouting stays null, so
    // later uses have to test it.
    if (cBeraterChange) {
        FrameRouting = new TFrameBeraterRouting(*cBeraterChange, cBerater, routing);
        routingLayout->addWidget(FrameRouting, 1);
    }
    PageControlModulKonfig->addTab(routing, QStringLiteral("OE-Routing"));

    auto *mail = new QWidget;
    auto *mailLayout = new QVBoxLayout(mail);
    PageControlMail = new QTabWidget(mail);
    mailLayout->addWidget(PageControlMail);
    auto *kunden = new QWidget;
    auto *kundenLayout = new QFormLayout(kunden);
    cbMailversandKundenAktiv = new QCheckBox(QStringLiteral("Modul Mailversand Kunden aktiviert"), kunden);
    edtEMailSubjectKunden = new QLineEdit(kunden);
    edtEMailBodyKunden = new QPlainTextEdit(kunden);
    edtAbsenderEMailKunde = new QLineEdit(kunden);
    LabelServerKunden = serverNote(kunden);
    kundenLayout->addRow(cbMailversandKundenAktiv);
    kundenLayout->addRow(QStringLiteral("Betreffzeile"), edtEMailSubjectKunden);
    kundenLayout->addRow(QStringLiteral("Nachrichtentext"), edtEMailBodyKunden);
    kundenLayout->addRow(note(QStringLiteral("Als Platzhalter können im Mailtext die Variablen {Briefanrede_1}, {Briefanrede_2} und {Datum} "
                                             "verwendet werden"),
                              kunden));
    kundenLayout->addRow(QStringLiteral("Absender E-Mail Adresse:"), edtAbsenderEMailKunde);
    kundenLayout->addRow(LabelServerKunden);
    PageControlMail->addTab(kunden, QStringLiteral("Kunden"));
    auto *berater = new QWidget;
    auto *beraterLayout = new QFormLayout(berater);
    cbModulMail = new QCheckBox(QStringLiteral("Modul Beratermail aktiviert"), berater);
    edtAbsenderEMailBerater = new QLineEdit(berater);
    edMailTage = new QLineEdit(berater);
    FrameMailtext = new TFrameMailtext(berater);
    LabelServerBerater = serverNote(berater);
    beraterLayout->addRow(cbModulMail);
    beraterLayout->addRow(QStringLiteral("Absender E-Mail Adresse:"), edtAbsenderEMailBerater);
    beraterLayout->addRow(QStringLiteral("Arbeitstage in der Zukunft"), edMailTage);
    beraterLayout->addRow(FrameMailtext);
    beraterLayout->addRow(LabelServerBerater);
    PageControlMail->addTab(berater, QStringLiteral("Beratermail"));
    PageControlModulKonfig->addTab(mail, QStringLiteral("Mailmodul"));

    auto *stb = new QWidget;
    auto *stbLayout = new QVBoxLayout(stb);
    cbModulStb = new QCheckBox(QStringLiteral("Modul Steuerberater aktiviert."), stb);
    stbLayout->addWidget(cbModulStb);
    stbLayout->addWidget(note(QString::fromUtf8(StbText), stb));
    stbLayout->addStretch();
    PageControlModulKonfig->addTab(stb, QStringLiteral("Steuerberater"));

    auto *sb = new QWidget;
    auto *sbLayout = new QVBoxLayout(sb);
    cbModulSb = new QCheckBox(QStringLiteral("Modul Sachbearbeiter aktiviert."), sb);
    cbSBListeErstellen = new QCheckBox(QStringLiteral("Sachbearbeiterlisten (nach Empfänger) erzeugen"), sb);
    cbSBKDListeErstellen = new QCheckBox(QStringLiteral("Sachbearbeiterlisten (nach Kunden) erzeugen"), sb);
    for (QCheckBox *box : {cbModulSb, cbSBListeErstellen, cbSBKDListeErstellen})
        sbLayout->addWidget(box);
    sbLayout->addWidget(note(QString::fromUtf8(SbText), sb));
    sbLayout->addStretch();
    PageControlModulKonfig->addTab(sb, QStringLiteral("Sachbearbeiter"));

    // The help context follows the tab in steps of 100: page 0 gives 55100 and page 2 gives 55300.
    // Inserting a tab in the middle therefore shifts the help pages of those after it.
    connect(PageControlModulKonfig, &QTabWidget::currentChanged, this,
            [this](int page) { SetHelpContext(HelpContextFirstPage + 100 * page); });
    // Runs before the toggled signals are connected, so loading a check box does not trigger a
    // handler while other fields are still unfilled. Formularstart calls the handlers itself once
    // the values are in.
    Formularstart();
    connect(cbModulMail, &QCheckBox::toggled, FrameMailtext, &TFrameMailtext::ChangeStateMail);
    connect(cbModulSb, &QCheckBox::toggled, this, &TFormModulKonfig::OnChangeModulSb);
    connect(cbMailversandKundenAktiv, &QCheckBox::toggled, this, &TFormModulKonfig::OnChangeKundenAktiv);
}

void TFormModulKonfig::Formularstart()
{
    // The first tab is already current, so no change signal will set its context.
    SetHelpContext(HelpContextFirstPage);
    TMailModulSettings &m = SBIni->xMailModulSettings;
    cbModulImport->setChecked(SBIni->xImportModulSettings.xModulActive->ReadBoole());
    cbModulMail->setChecked(m.xModulActive->ReadBoole());
    edMailTage->setText(QString::number(m.xDays->ReadNum()));
    edtAbsenderEMailBerater->setText(m.xBeraterMailAbsender->ReadAlpha());
    cbMailversandKundenAktiv->setChecked(SBIni->xKundenMailModulSettings.xModulActive->ReadBoole());
    edtEMailSubjectKunden->setText(m.xKundenMailSubject->ReadAlpha());
    // The body is a memo held as a list of lines, so it is read from xValMemo and joined, where
    // the one-line settings use ReadAlpha.
    edtEMailBodyKunden->setPlainText(m.xKundenMailBody->xValMemo.join(QLatin1Char('\n')));
    edtAbsenderEMailKunde->setText(m.xKundenMailAbsender->ReadAlpha());
    cbModulStb->setChecked(SBIni->xStBModulSettings.xModulActive->ReadBoole());
    cbModulSb->setChecked(SBIni->xSBModulSettings.xModulActive->ReadBoole());
    cbSBListeErstellen->setChecked(SBIni->xSBModulSettings.xSBListenEmpf->ReadBoole());
    cbSBKDListeErstellen->setChecked(SBIni->xSBModulSettings.xSBListenKD->ReadBoole());
    const bool serverOn = SBIni->xMailSettings.MailServer().active;
    LabelServerKunden->setVisible(!serverOn);
    LabelServerBerater->setVisible(!serverOn);

    FrameMailtext->DataLoad(true, false);
    // Switched on in this dialog, the adviser mail is configured on its next opening.
    FrameMailtext->setEnabled(m.xModulActive->ReadBoole());
    // Brings the frame into line with the box as loaded. Later toggles reach ChangeStateMail
    // through the signal, but the enabled state set above stays as it is for the life of the
    // dialog.
    FrameMailtext->ChangeStateMail(cbModulMail->isChecked());
    OnChangeKundenAktiv();
    // The routing frame is missing when cBeraterChange did not exist at construction.
    if (FrameRouting)
        FrameRouting->Fill();
    // Must follow the loading of both list boxes: with the module off it unticks them, whatever
    // the settings say, and OK then stores them as off.
    OnChangeModulSb();
}

// A window can receive several show events, so the flag limits the page switch to the first one
// and a page the user has chosen since is kept. xPageIndex is read when the timer fires, which
// lets the caller set it after construction. As context of the timer, this cancels the call if the
// dialog is gone by then.
void TFormModulKonfig::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    if (m_pageShown)
        return;
    m_pageShown = true;
    QTimer::singleShot(100, this, [this] { PageControlModulKonfig->setCurrentIndex(xPageIndex); });
}

int TFormModulKonfig::MyShowModal()
{
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Switching the module off also clears the two list options, so they cannot be stored as on
// without it. Switching it on again only enables them; their earlier ticks do not come back.
void TFormModulKonfig::OnChangeModulSb()
{
    const bool clerks = cbModulSb->isChecked();
    for (QCheckBox *box : {cbSBListeErstellen, cbSBKDListeErstellen}) {
        box->setEnabled(clerks);
        if (!clerks)
            box->setChecked(false);
    }
}

// Locks the subject and the body but not the sender address. The texts stay in the disabled fields
// and OnOk still writes them.
void TFormModulKonfig::OnChangeKundenAktiv()
{
    edtEMailSubjectKunden->setEnabled(cbMailversandKundenAktiv->isChecked());
    edtEMailBodyKunden->setEnabled(cbMailversandKundenAktiv->isChecked());
}

bool TFormModulKonfig::OnOk()
{
    // Validate belongs to the mail text frame; when it returns false, the dialog stays open with
    // nothing stored.
    if (!FrameMailtext->Validate())
        return false;
    // The days are checked before anything is written, so a refused OK leaves every setting.
    bool isNumber = false;
    // Blanks around the number are tolerated, so " 3 " counts as 3, while "3,5", "drei" and an
    // empty field are refused.
    const int days = edMailTage->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        kelmirad::interaction().error(QStringLiteral("\"%1\" ist keine gültige ganze Zahl für die Arbeitstage in der Zukunft.")
                                          .arg(edMailTage->text()));
        return false;
    }
    FrameMailtext->DataSave();
    TMailModulSettings &m = SBIni->xMailModulSettings;
    m.xDays->Write(days);
    m.xKundenMailSubject->Write(edtEMailSubjectKunden->text());
    m.xKundenMailAbsender->Write(edtAbsenderEMailKunde->text());
    // The reverse of the join in Formularstart: "A\nB" becomes two lines, and an empty body
    // becomes a list with one empty line. The memo has to be filled before Write, which takes no
    // text of its own.
    m.xKundenMailBody->xValMemo = edtEMailBodyKunden->toPlainText().split(QLatin1Char('\n'));
    m.xKundenMailBody->Write();
    m.xBeraterMailAbsender->Write(edtAbsenderEMailBerater->text());
    SBIni->xImportModulSettings.xModulActive->Write(cbModulImport->isChecked());
    m.xModulActive->Write(cbModulMail->isChecked());
    SBIni->xKundenMailModulSettings.xModulActive->Write(cbMailversandKundenAktiv->isChecked());
    SBIni->xStBModulSettings.xModulActive->Write(cbModulStb->isChecked());
    SBIni->xSBModulSettings.xModulActive->Write(cbModulSb->isChecked());
    SBIni->xSBModulSettings.xSBListenEmpf->Write(cbSBListeErstellen->isChecked());
    SBIni->xSBModulSettings.xSBListenKD->Write(cbSBKDListeErstellen->isChecked());
    return true;
}
