#pragma once

#include "uBeraterMailWindow.h"
#include "uDCKundenMail.h"

class QPlainTextEdit;
class QWidget;

// The windows of the data center's customer mail: "Mailversand", "Ergebnis E-Mail Validierung",
// and "Mail-Protokoll" and the main window's message memo as the adviser mail shows them.
class TKundenMailWindows final : public IDCKundenMailWindows {
public:
    // `memo` may be null: the memo block is then left out.
    TKundenMailWindows(QWidget *parent, QPlainTextEdit *memo) : m_parent(parent), m_shared(parent, memo) {}

    bool SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result) override;
    void ShowMailProtokoll() override { m_shared.ShowMailProtokoll(); }
    void ShowValidation(const QString &text) override;
    void ShowMemo(const QStringList &lines) override { m_shared.ShowMemo(lines); }

private:
    QWidget *m_parent;
    TBeraterMailWindow m_shared;
};
