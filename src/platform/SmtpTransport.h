#pragma once

#include "MailServerSettings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kelmirad {

// Hands a written message to a mail server, from the server's sender. Every line of the
// conversation worth keeping goes to `log` ("[SMTP] ", "[SSL] "); login data are masked and the
// message itself is never logged. The server's switch is the caller's business.
class SmtpTransport {
public:
    virtual ~SmtpTransport() = default;
    // True when the server took the message for every recipient; otherwise false with a German
    // `error`.
    virtual bool send(const MailServerSettings &server, const QStringList &recipients, const QByteArray &message,
                      QStringList &log, QString &error) = 0;

    // True for a host name or an IP address.
    static bool isValidHost(const QString &host);
};

// libcurl: smtp:// or smtps://, TLS 1.2 or newer with certificate and host name verified.
class CurlSmtpTransport : public SmtpTransport {
public:
    bool send(const MailServerSettings &server, const QStringList &recipients, const QByteArray &message, QStringList &log,
              QString &error) override;
};

// Sends nothing: writes down every call and answers with a set result.
class RecordingSmtpTransport : public SmtpTransport {
public:
    struct Call {
        MailServerSettings server;
        QStringList recipients;
        QByteArray message;
    };

    bool send(const MailServerSettings &server, const QStringList &recipients, const QByteArray &message, QStringList &log,
              QString &error) override
    {
        m_calls.append({server, recipients, message});
        log << m_log;
        if (!m_error.isEmpty()) {
            error = m_error;
            return false;
        }
        return true;
    }

    const QList<Call> &calls() const { return m_calls; }
    // A non-empty error makes every send fail with it.
    void setError(const QString &error) { m_error = error; }
    void setLog(const QStringList &lines) { m_log = lines; }

private:
    QList<Call> m_calls;
    QString m_error;
    QStringList m_log;
};

SmtpTransport &smtpTransport();
// Null puts the libcurl transport back.
void setSmtpTransport(SmtpTransport *transport);

} // namespace kelmirad
