/*
 * Shows the progress of a letter run and connects the run to the main window. TRunPanel holds the
 * widgets and turns a click on "Abbrechen" into an abort request on the shared busy state, without
 * stopping anything itself. TRunWindow forwards the run's calls to the main window or the panel,
 * and sends progress to both so that their bars stay in step.
 */
#include "uRunPanel.h"

#include "IMainWindow.h"
#include "MessageSink.h"
#include "uBusyState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

TRunPanel::TRunPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RunPanel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    LabelPhase = new QLabel(this);
    LabelPhase->setObjectName(QStringLiteral("LabelPhase"));
    LabelPhase->setMinimumWidth(260);
    ProgressRun = new QProgressBar(this);
    ProgressRun->setObjectName(QStringLiteral("ProgressRun"));
    LabelCounter = new QLabel(QStringLiteral("0"), this);
    LabelCounter->setObjectName(QStringLiteral("LabelCounter"));
    LabelCounter->setMinimumWidth(60);
    SpeedLight = new QLabel(this);
    SpeedLight->setObjectName(QStringLiteral("SpeedLight"));
    SpeedLight->setFixedSize(16, 16);
    LabelSpeed = new QLabel(this);
    LabelSpeed->setObjectName(QStringLiteral("LabelSpeed"));
    LabelSpeed->setMinimumWidth(160);
    ButtonAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    ButtonAbbrechen->setObjectName(QStringLiteral("ButtonAbbrechen"));
    ButtonAbbrechen->setEnabled(false);
    layout->addWidget(LabelPhase);
    layout->addWidget(ProgressRun, 1);
    layout->addWidget(new QLabel(QStringLiteral("Briefe:"), this));
    layout->addWidget(LabelCounter);
    layout->addWidget(SpeedLight);
    layout->addWidget(LabelSpeed);
    layout->addWidget(ButtonAbbrechen);
    // The click only leaves a request; the job goes on until it looks at the busy state. The
    // button is disabled at once and comes back with the next SetBusy(true).
    connect(ButtonAbbrechen, &QPushButton::clicked, this, [this] {
        BusyState().requestAbort();
        ButtonAbbrechen->setEnabled(false);
        LabelPhase->setText(QStringLiteral("Wird nach dem laufenden Brief abgebrochen ..."));
    });
    SetSpeedLight(0);
}

void TRunPanel::SetSpeedLight(int gapClass)
{
    static const char *colours[] = {"#c8c8c8", "#2e9e3e", "#e0b000", "#d02020"};
    // Values outside 1 to 3 fall back to the grey entry 0, which keeps the table access in range:
    // 2 gives #e0b000, while -1 and 4 both give grey.
    const int index = gapClass >= 1 && gapClass <= 3 ? gapClass : 0;
    SpeedLight->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(QLatin1String(colours[index])));
}

void TRunPanel::SetSpeedText(const QString &text)
{
    LabelSpeed->setText(text);
}

void TRunPanel::SetLetterCounter(int count)
{
    LabelCounter->setText(QString::number(count));
}

void TRunPanel::SetPhase(const QString &text)
{
    LabelPhase->setText(text);
}

void TRunPanel::SetProgressMax(int maximum)
{
    m_max = maximum;
    ProgressRun->setMaximum(qMax(0, maximum));
}

void TRunPanel::SetProgressPos(int position)
{
    // QProgressBar ignores values outside its range, so the position is clamped first: with a
    // maximum of 40, 55 shows as 40 and -3 as 0. SetProgressMax therefore has to come before the
    // positions.
    ProgressRun->setValue(qBound(0, position, qMax(0, m_max)));
}

// Counter and speed display are reset only at the start, so the figures of a finished run stay
// readable. Phase text and progress bar are left to their own setters.
void TRunPanel::SetBusy(bool busy)
{
    ButtonAbbrechen->setEnabled(busy);
    if (busy) {
        SetLetterCounter(0);
        SetSpeedText(QString());
        SetSpeedLight(0);
    }
}

void TRunWindow::ShowMeldungen()
{
    m_window.ShowPage(IMainWindow::PageMeldungen);
}

void TRunWindow::ClearMemo()
{
    m_window.ClearMemo();
}

void TRunWindow::AddMemoLine(const QString &line)
{
    m_window.memoSink().appendLine(line);
}

QStringList TRunWindow::MemoLines() const
{
    return m_window.MemoLines();
}

void TRunWindow::SetProgressMax(int maximum)
{
    m_window.SetProgressMax(maximum);
    m_panel.SetProgressMax(maximum);
}

void TRunWindow::SetProgressPos(int position)
{
    m_window.SetProgressPos(position);
    m_panel.SetProgressPos(position);
}

void TRunWindow::SetHourglass(bool on)
{
    // Qt stacks override cursors, so each set needs exactly one restore. Skipping a repeated state
    // keeps the pair balanced: two calls with true and one with false still bring the normal
    // cursor back.
    if (on == m_hourglass)
        return;
    m_hourglass = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TRunWindow::RecalcRecCount()
{
    // Nothing is counted here; the host grids are refreshed instead.
    m_window.RefreshHostGrids();
}

bool TRunWindow::CompressDatabase(bool silent)
{
    return m_window.CompressDatabase(silent);
}

QString TRunWindow::ExportFolder() const
{
    return m_window.ExportFolder();
}
