#pragma once

#include "clsRunDriver.h"

class QWidget;

namespace kelmirad {
class MessageSink;
}

// The run's mail steps over the mail classes: the user's sender address, the closing mail and
// the support request with its dialog; and the automatic adviser import, which reports into the
// run's message memo.
class TRunMail : public IRunMail {
public:
    TRunMail(QWidget *window, kelmirad::MessageSink *memo) : m_window(window), m_memo(memo) {}

    QString SenderAddress(const QString &user) override;
    int ImportNow() override;
    int SendClosingMail(const QString &recipient, const QString &subject, const QStringList &body) override;
    QString ClosingMailError() const override;
    void SendSupportMail() override;

private:
    QWidget *m_window;
    kelmirad::MessageSink *m_memo;
};
