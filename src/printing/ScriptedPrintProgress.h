#pragma once

#include "uPrintProgressService.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace kelmirad {

// The print progress without a window: records every call with its texts and presses the
// buttons a test scripted. It starts as the window does: start pending, not stopped.
class ScriptedPrintProgress final : public IPrintProgressService {
public:
    enum class Button { Continue, Close };

    // Presses "Druckvorgang anhalten" while the node with this text is printed, so the next node
    // waits for the user.
    void pressStopAt(const QString &nodeText) { m_stopAt << nodeText; }
    // What the user does while the job waits, in order; a wait without an answer closes.
    void pushWaitAnswer(Button button) { m_waitAnswers.push_back(button); }

    // Every call: "Show", "Hide", "FinalizePrint", "WaitForUserInput", "SetStopPending(1)",
    // "UpdateStatus(1|<document>|<printer>)", "AddToProtokoll(<text>)".
    QStringList calls;
    // The texts added to the protocol, in order.
    QStringList protocol;
    int waits = 0;
    // Called while the job waits, before the scripted answer: what a user could see meanwhile.
    std::function<void()> whileWaiting;

    void Bootup() override {}
    void Shutdown() override {}
    bool GetStartPending() override { return m_startPending; }
    bool GetStopPending() override { return m_stopPending; }
    void SetStopPending(bool value) override;
    void Show() override { calls << QStringLiteral("Show"); }
    void Hide() override { calls << QStringLiteral("Hide"); }
    void UpdateStatus(bool running, const QString &document, const QString &printer) override;
    void AddToProtokoll(const QString &text) override;
    void FinalizePrint() override;
    void WaitForUserInput() override;

private:
    bool m_startPending = true;
    bool m_stopPending = false;
    QStringList m_stopAt;
    std::deque<Button> m_waitAnswers;
};

} // namespace kelmirad
