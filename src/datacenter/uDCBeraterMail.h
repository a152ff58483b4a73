#pragma once

#include "clsBeraterMail.h"
#include "uBeraterMailInfo.h"

#include <QList>
#include <QStringList>

class TDataCenterActions;
class TDCNode;

// What the data center's adviser mail needs from the windows around it.
class IBeraterMailWindow {
public:
    virtual ~IBeraterMailWindow() = default;
    // The dialog "Mailversand": true on OK, with `send` filled from the user's choices.
    virtual bool ShowMailVersandDialog(const TMailInitInfo &init, TMailSendInfo &send) = 0;
    // The window "Mail-Protokoll".
    virtual void ShowMailProtokoll() = 0;
    // Empties the main window's message memo and writes the lines into it.
    virtual void ShowMemo(const QStringList &lines) = 0;
};

// "Mails senden" of the adviser and clerk lists in the data center: collects the advisers (or
// clerks) and letters of the selected branch, lets the user choose in "Mailversand", sends one
// mail per chosen person through cBeraterMail and records what went out.
class TDCBeraterMail {
public:
    explicit TDCBeraterMail(IBeraterMailWindow &window);

    // "Mails senden" of the adviser and of the clerk lists; offered while the adviser mail
    // module is on (IsEnabled).
    void Connect(TDataCenterActions &actions);
    static bool IsEnabled();

    void KontextListeBeraterMail(const TDCNode *node) { InternMailBeraterlisteStub(mBeraterMailBerater, node); }
    void KontextListeSBMail(const TDCNode *node) { InternMailBeraterlisteStub(mBeraterMailSB, node); }
    void InternMailBeraterlisteStub(TBeraterMailMode mode, const TDCNode *node);

    // The persons and letters of the node's branch, depth first; each person once.
    static void GetMailVersandInitData(TBeraterMailMode mode, const TDCNode *node, QList<IMailDokumentInfoPtr> &dokumente,
                                       QList<IMailBeraterInfoPtr> &berater);
    // The person's addresses and the dates of the last mails in the run; a person never mailed
    // in the run gets the run's mail date as the last mail.
    static IMailBeraterInfoPtr CreateBeraterInfo(int run, int berater);
    // Null when the letter does not exist.
    static IMailDokumentInfoPtr CreateDokumentInfo(int dokumentID, TBeraterMailMode mode);

    // One mail per chosen person; 1, or -1 at the first failure, which ends the series (dispatch
    // dates that cannot be stored are one, named in the protocol and as the reason). `count`
    // is the number of mails that reached their person; those redirected to the sender are
    // counted apart (Redirected()). Dispatch dates are recorded only for what a mail
    // delivered to the person: its lists and letters, never for a mail redirected to the sender.
    int SendBeraterMails(TBeraterMailMode mode, const TMailSendInfo &send, int &count);
    // The memo: "Mail-Protokoll", a rule and the result lines of every mail of the series.
    void BeraterMailsNeutralPost();

    const QStringList &Protokoll() const { return xProtokoll; }
    int Redirected() const { return m_redirected; }

private:
    // Stores the dates of a mail that reached its person.
    void RecordVersand(int run, int berater);

    IBeraterMailWindow &m_window;
    QStringList xProtokoll;
    // Why the mail that ended the last series failed; empty when none did.
    QString m_mailError;
    int m_redirected = 0;
};
