/*
 * Lets the user check for documents older than a number of days and send mails, with m_logic doing
 * the work and this dialog serving as its view. OnCheck hands the day text to m_logic, which can
 * report back through ClearMemo, AddLine, SetProgress and FocusDays; ShowStates then brings the
 * controls in line with the logic's flags. In automatic mode, showing the dialog starts a timer
 * that leads to the same OnCheck.
 */
#include "frmCheckOld.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TFormCheckOld::TFormCheckOld(QWidget *parent, kelmirad::Database &db, bool automatic)
    : TModalDialog(parent, QStringLiteral("Auf unbearbeitete Dokumente prüfen")), m_logic(db, *this), m_automatic(automatic)
{
    setObjectName(QStringLiteral("FormCheckOld"));
    SetHelpContext(53400);

    auto *line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("älter als "), this));
    EditTage = new QLineEdit(this);
    EditTage->setObjectName(QStringLiteral("EditTage"));
    EditTage->setMaximumWidth(60);
    line->addWidget(EditTage);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    BtnUp = new QToolButton(this);
    BtnUp->setArrowType(Qt::UpArrow);
    BtnDown = new QToolButton(this);
    BtnDown->setArrowType(Qt::DownArrow);
    for (QToolButton *button : {BtnUp, BtnDown}) {
        button->setFixedSize(18, 12);
        arrows->addWidget(button);
    }
    line->addLayout(arrows);
    line->addWidget(new QLabel(QStringLiteral("Tage"), this));
    line->addStretch(1);
    BtnCheck = new QPushButton(QStringLiteral("Prüfe"), this);
    BtnMails = new QPushButton(QStringLiteral("Mails senden"), this);
    line->addWidget(BtnCheck);
    line->addWidget(BtnMails);
    Contents()->addLayout(line);

    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Contents()->addWidget(Memo, 1);
    Progress = new QProgressBar(this);
    Progress->setRange(0, 1);
    Progress->setValue(0);
    Contents()->addWidget(Progress);

    // The base dialog's buttons make way for a single one with the reject role, so this dialog
    // offers no OK.
    Buttons()->clear();
    Buttons()->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);

    Timer = new QTimer(this);
    Timer->setSingleShot(true);
    Timer->setInterval(TimerMs);

    connect(BtnUp, &QToolButton::clicked, this, [this] { StepDays(1); });
    connect(BtnDown, &QToolButton::clicked, this, [this] { StepDays(-1); });
    connect(BtnCheck, &QPushButton::clicked, this, &TFormCheckOld::OnCheck);
    connect(BtnMails, &QPushButton::clicked, this, &TFormCheckOld::OnMails);
    connect(Timer, &QTimer::timeout, this, &TFormCheckOld::OnCheck);
    resize(620, 480);
    // Has to come last: it writes to EditTage and the buttons, which are null until the lines
    // above have created them.
    Formularstart();
}

void TFormCheckOld::Formularstart()
{
    m_logic.Formularstart(m_automatic);
    EditTage->setText(m_logic.DaysText);
    ShowStates();
}

void TFormCheckOld::showEvent(QShowEvent *event)
{
    TModalDialog::showEvent(event);
    // Repeats the constructor's call, so a dialog shown again starts from the logic's initial days
    // and states instead of those left from before.
    Formularstart();
    if (m_automatic)
        Timer->start();
}

void TFormCheckOld::ShowStates()
{
    BtnCheck->setEnabled(m_logic.CheckEnabled);
    EditTage->setEnabled(m_logic.DaysEnabled);
    BtnUp->setEnabled(m_logic.DaysEnabled);
    BtnDown->setEnabled(m_logic.DaysEnabled);
    BtnMails->setEnabled(m_logic.MailsEnabled);
}

// Text that is no number becomes 0 in either direction, and the result never drops below 0: "10"
// steps up to "11", "0" steps down to "0", "abc" gives "0".
void TFormCheckOld::StepDays(int step)
{
    bool ok = false;
    const int days = EditTage->text().trimmed().toInt(&ok);
    EditTage->setText(QString::number(ok ? qMax(0, days + step) : 0));
}

void TFormCheckOld::OnCheck()
{
    // A click on the check button before the 500 ms are over replaces the automatic run; without
    // the stop the check would run a second time.
    Timer->stop();
    m_logic.DaysText = EditTage->text();
    m_logic.OnCheck();
    // The check may have changed the logic's flags, and the controls do not follow them by
    // themselves.
    ShowStates();
}

void TFormCheckOld::OnMails()
{
    m_logic.OnMails();
}

void TFormCheckOld::ClearMemo()
{
    Memo->clear();
}

void TFormCheckOld::AddLine(const QString &line)
{
    Memo->appendPlainText(line);
}

void TFormCheckOld::SetProgress(int position, int maximum)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a maximum of 0 is raised to 1
    // and the bar stays empty at position 0.
    Progress->setRange(0, qMax(1, maximum));
    Progress->setValue(position);
    // Lets the memo and the bar repaint while the work holds the GUI thread. Clicks and keys wait,
    // so the user cannot start another run in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormCheckOld::FocusDays()
{
    EditTage->setFocus();
}
