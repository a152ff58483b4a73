#pragma once

#include "MailMessage.h"
#include "MailServerSettings.h"

#include <QString>
#include <QStringList>

// Builds one mail at a time and sends it: the only place of the program that talks to a mail
// server. Fill the pending mail with AddRecipient (which also starts a fresh send log), AddCC,
// AddBodyLine/SetBody and AddAttachment, then call SendMail. Every attempt leaves a row in the
// mail log; a failed one also its send protocol. Results: 1 success, -1 failure.
class TclsMailModul {
public:
    static constexpr const char *ToolName = "SendMail";
    static constexpr int DefaultToolTimeoutMs = 5 * 60 * 1000;

    TclsMailModul();
    virtual ~TclsMailModul();
    TclsMailModul(const TclsMailModul &) = delete;
    TclsMailModul &operator=(const TclsMailModul &) = delete;

    // An accepted address replaces every earlier To address; an empty one leaves none.
    virtual int AddRecipient(const QString &address);
    // As AddRecipient, with the address checked against these allowed domains instead of the
    // stored ones.
    int AddRecipientAllowedBy(const QString &address, const QStringList &allowedDomains);
    virtual int AddCC(const QString &address);
    virtual int AddBCC(const QString &address);
    int AddBodyLine(const QString &line);
    int SetBody(const QString &text);
    virtual int AddAttachment(const QString &fileName);
    int ClearMail();
    int ClearAllRecipients();
    // Sends through the mail server of the settings. The sender: the given address, or the
    // current user's own when it is empty. The numbers only go into the log row (0 when the mail
    // belongs to no run or adviser). Always clears the mail, except for a call made while this
    // object still sends another mail: that one is refused.
    virtual int SendMail(const QString &ASubject, qint64 AAktionsnummerInfo, qint64 ABeraternummerInfo,
                         const QString &AAbsenderEMailAdresse = QString());
    // As SendMail, through the given server instead of the stored one ("Testmail" sends with the
    // values on screen before they are stored).
    int SendMailVia(const kelmirad::MailServerSettings &server, const QString &ASubject, qint64 AAktionsnummerInfo,
                    qint64 ABeraternummerInfo, const QString &AAbsenderEMailAdresse = QString());
    // Runs the external tool on a job file in a private temporary folder; true when it reports
    // success. The server's sender is the mail's.
    bool SendMailViaExternalTool(const kelmirad::MailServerSettings &server, const QString &ASubject, QString &ASendLog);
    // Starts the program and waits for its end while events are handled; false when it could not
    // start, crashed or ran past the time-out (then it is killed). `log` says what happened.
    bool RunAndWaitShell(const QString &AExe, const QStringList &AParameter, QString &log);

    // The folder the external tool is looked for in; the program's own by default.
    void SetToolFolder(const QString &folder) { xToolFolder = folder; }
    QString ToolFile() const;
    void SetToolTimeoutMs(int ms) { xToolTimeoutMs = ms; }
    // Time-outs of the SMTP conversation; tests shorten them.
    void SetSmtpTimeouts(int connectMs, int stallSeconds);

    const kelmirad::MailMessage &PendingMail() const { return xMessage; }
    // Why the last attempt failed, as the transport or the tool gave it; empty after a sent mail.
    QString LastError() const { return m_lastError; }
    // A failure message for the user with that reason on a line of its own.
    QString WithReason(const QString &message) const;

    // The send log of the current mail.
    QStringList xLog;
    // One result line per attempt; never cleared here.
    QStringList xMailListe;

protected:
    // Adds an address to a list after the address check; logs it with its label.
    int AddAddress(QStringList &list, const QString &address, const QString &label);
    // Ends the pending mail unsent for the reason, recorded like a mail the server refused.
    int RefuseMail(const QString &reason, const QString &ASubject, qint64 AAktionsnummerInfo, qint64 ABeraternummerInfo,
                   const QString &AAbsenderEMailAdresse = QString());
    static bool HasLineBreak(const QString &text);

    kelmirad::MailMessage xMessage;
    QStringList xAttachmentListFilename;

private:
    QString SenderOf(const QString &AAbsenderEMailAdresse) const;
    // Internal addresses (no "@") pass the address rules, but no mail server takes them as they
    // stand: they get the sender's domain. Empty, or the reason when the sender has none.
    QString CompleteInternalAddresses(const QString &from);
    int Send(kelmirad::MailServerSettings server, bool passwordReadable, const QString &ASubject, qint64 run, qint64 adviser,
             const QString &AAbsenderEMailAdresse);
    // Ends the pending mail unsent for the reason.
    int Refuse(const QString &reason, const QString &host, const QString &from, const QString &ASubject, qint64 run, qint64 adviser);
    // The bookkeeping of every attempt: error memory, send log, log rows and result line.
    int Conclude(bool success, const QString &host, const QString &from, const QString &ASubject, qint64 run, qint64 adviser);
    bool SendDirect(const kelmirad::MailServerSettings &server, const QString &ASubject);
    void WriteLogRows(bool success, const QString &from, const QString &ASubject, qint64 run, qint64 adviser);

    // The last "[FEHLER] " line of a send log, without its mark.
    static QString ReasonIn(const QStringList &log);

    QString m_lastError;
    bool m_sending = false;
    QString xToolFolder;
    int xToolTimeoutMs = DefaultToolTimeoutMs;
    int xConnectTimeoutMs = 30000;
    int xStallTimeoutSeconds = 60;
};

// A failure message with the reason on a line of its own; the message alone without a reason.
QString MailFailureText(const QString &message, const QString &reason);
// A date in a mail's text ({Datum}): in the date format of the settings, as the letters have it.
QString MailDateText(const QDateTime &date);

extern TclsMailModul *cMailModul;
