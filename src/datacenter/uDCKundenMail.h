#pragma once

#include "uDCTreeModel.h"
#include "uKundenMailInfo.h"

#include <QHash>
#include <QList>
#include <QStringList>

class TDataCenterActions;
class TDCTree;

// The windows the data center's customer mail opens; the frame installs the widgets, tests
// script them.
class IDCKundenMailWindows {
public:
    virtual ~IDCKundenMailWindows() = default;
    // The dialog "Mailversand" for customer mails: true on OK, with the choices in `result`.
    virtual bool SendKundenMailDialog(const TKundenMailInitInfo &init, TKundenMailSendInfo &result) = 0;
    // "Mail-Protokoll".
    virtual void ShowMailProtokoll() = 0;
    // "Ergebnis E-Mail Validierung" with the text.
    virtual void ShowValidation(const QString &text) = 0;
    // The main window's message memo, emptied and filled with the lines.
    virtual void ShowMemo(const QStringList &lines) = 0;
};

// "E-Mailversand an Kunden" and "E-Mailversand an Kunden validieren" of the data center,
// without widgets: the recipients with mailable letters of the selected branches, the dialog,
// one mail per chosen recipient through cKundenMail with the attachments laid out ahead in one
// batch, the closing mail to the user, the reports, and the sent state in the tree.
class TDCKundenMail {
public:
    TDCKundenMail(TDCTree &tree, IDCKundenMailWindows &windows);

    // Both entries are enabled while "Mailversand Kunden aktiv" is on.
    static bool IsEnabled();
    // Handles "E-Mailversand an Kunden" and "E-Mailversand an Kunden validieren" of the menus.
    void Connect(TDataCenterActions &actions);

    // "E-Mailversand an Kunden" on the selected nodes (siblings, in any order).
    void EmpfEMailExecute(const QList<TDCNode *> &selected);
    // The records of the letters of the selected branches, in tree order.
    static QList<TDCNoderec> LettersOf(const QList<TDCNode *> &selected);
    // "E-Mailversand an Kunden validieren" on the records of the letters of the selected
    // branches in tree order: the report in its window. Letters are grouped by their adviser and
    // headed by the first one's run (the letter's own where the tree has no such level).
    void EmpfEMailValidateExecute(const QList<TDCNoderec> &letters);
    static QString ValidationText(const QList<TDCNoderec> &letters);

    // The recipients below the node (the node included) with at least one letter that is not
    // blocked and may be mailed. Run and adviser are the branch's, or the first such letter's
    // where the tree has no run or adviser level.
    void GetKundenMailVersandInitData(TDCNode *node, TKundenMailInitInfo &info);
    // The recipient's addresses, salutations and blocked flag; an entry of the mail release list
    // supplies the addresses the recipient lacks and decides the blocked flag.
    static IKundenMailEmpfaengerInfoPtr CreateKundenEmpfInfo(int run, int adviser, const QString &adressid, const QString &persnr);
    // One mail per entry marked to send, stopping at the first that fails (a failed mail or a
    // failure that escapes one, whose text is then the reason the series' message names), then the
    // closing mail to the user. 1 when every mail went out, else -1; `count` the mails sent.
    int SendKundenMails(const TKundenMailSendInfo &info, int &count);

    // The result lines of the last series, the closing mail's included.
    const QStringList &Protokoll() const { return m_protokoll; }

private:
    void KundenMailsNeutralPost();
    void ShowSentLetters(const QList<int> &letters);

    TDCTree &m_tree;
    IDCKundenMailWindows &m_windows;
    // The menus' actions once connected: the selected node's page is shown again after sending.
    TDataCenterActions *m_actions = nullptr;
    QStringList m_protokoll;
    // Why the mail that ended the last series failed; empty when none did.
    QString m_mailError;
    // The letter nodes the recipients were collected from.
    QHash<int, TDCNode *> m_letterNodes;
};
