#include "ScriptedPrintProgress.h"

namespace kelmirad {

void ScriptedPrintProgress::SetStopPending(bool value)
{
    calls << QStringLiteral("SetStopPending(%1)").arg(int(value));
    m_stopPending = value;
}

void ScriptedPrintProgress::UpdateStatus(bool running, const QString &document, const QString &printer)
{
    calls << QStringLiteral("UpdateStatus(%1|%2|%3)").arg(int(running)).arg(document, printer);
    if (running && m_stopAt.removeOne(document)) {
        m_stopPending = true;
        m_startPending = false;
    }
}

void ScriptedPrintProgress::AddToProtokoll(const QString &text)
{
    calls << QStringLiteral("AddToProtokoll(%1)").arg(text);
    protocol << text;
}

void ScriptedPrintProgress::FinalizePrint()
{
    calls << QStringLiteral("FinalizePrint");
    m_stopPending = false;
    m_startPending = false;
}

void ScriptedPrintProgress::WaitForUserInput()
{
    calls << QStringLiteral("WaitForUserInput");
    ++waits;
    if (whileWaiting)
        whileWaiting();
    const Button button = m_waitAnswers.empty() ? Button::Close : m_waitAnswers.front();
    if (!m_waitAnswers.empty())
        m_waitAnswers.pop_front();
    m_stopPending = false;
    m_startPending = button == Button::Continue;
}

} // namespace kelmirad
