#pragma once

#include "uDCBeraterMail.h"

class QPlainTextEdit;
class QWidget;

// The windows of the data center's adviser mail: "Mailversand", "Mail-Protokoll" and the main
// window's message memo.
class TBeraterMailWindow final : public IBeraterMailWindow {
public:
    // `memo` may be null: the memo block is then left out.
    TBeraterMailWindow(QWidget *parent, QPlainTextEdit *memo) : m_parent(parent), m_memo(memo) {}

    bool ShowMailVersandDialog(const TMailInitInfo &init, TMailSendInfo &send) override;
    void ShowMailProtokoll() override;
    void ShowMemo(const QStringList &lines) override;

private:
    QWidget *m_parent;
    QPlainTextEdit *m_memo;
};
