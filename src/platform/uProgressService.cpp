#include "uProgressService.h"

#include <QCoreApplication>

namespace kelmirad {

const QString TProgressService::Caption = QStringLiteral("Fortschritt");

TProgressService::TProgressService() : TProgressService(interaction()) {}

TProgressService::TProgressService(Interaction &ui) : m_ui(ui) {}

TProgressService::~TProgressService() = default;

void TProgressService::ShowTexts()
{
    if (!m_progress)
        return;
    m_progress->setText(m_detail.isEmpty() ? m_headline : m_headline + QLatin1Char('\n') + m_detail);
    // The job runs on the user-interface thread: let the window paint.
    QCoreApplication::processEvents();
}

void TProgressService::Show(const QString &text)
{
    m_headline = text;
    m_detail.clear();
    if (!m_progress)
        m_progress = m_ui.startProgress(Caption, 0);
    ShowTexts();
}

void TProgressService::Hide()
{
    m_progress.reset();
}

void TProgressService::Update(const QString &text, int maximum, int position)
{
    m_detail = text;
    if (!m_progress)
        m_progress = m_ui.startProgress(Caption, maximum);
    m_progress->setMaximum(maximum);
    m_progress->setValue(position);
    ShowTexts();
}

} // namespace kelmirad
