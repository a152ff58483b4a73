#pragma once

#include "clsRunDriver.h"

class QWidget;

// The run's mail steps over the mail classes: the user's sender address, the closing mail and
// the support request with its dialog. The automatic adviser import is not part of the program
// yet, so a run with it switched on stops in its preparations with the message that says so.
class TRunMail : public IRunMail {
public:
    explicit TRunMail(QWidget *window) : m_window(window) {}

    QString SenderAddress(const QString &user) override;
    int ImportNow() override { return -1; }
    int SendClosingMail(const QString &recipient, const QString &subject, const QStringList &body) override;
    QString ClosingMailError() const override;
    void SendSupportMail() override;

private:
    QWidget *m_window;
};
