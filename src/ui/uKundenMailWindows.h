#pragma once

#include "uDCKundenMail.h"

class QPlainTextEdit;
class QWidget;

// The windows of the data center's customer mail: "Mailversand", "Mail-Protokoll",
// "Ergebnis E-Mail Validierung" and the main window's message memo.
class TKundenMailWindows final : public IDCKundenMailWindows {
public:
    // `memo` may be null: the memo block is then left out.
    TKundenMailWindows(QWidget *parent, QPlainTextEdit *memo) : m_parent(parent), m_memo(memo) {}

    bool SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result) override;
    void ShowMailProtokoll() override;
    void ShowValidation(const QString &text) override;
    void SetMemo(const QStringList &lines) override;

private:
    QWidget *m_parent;
    QPlainTextEdit *m_memo;
};
