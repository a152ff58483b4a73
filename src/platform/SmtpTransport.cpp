#include "SmtpTransport.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <curl/curl.h>
#include <mutex>

namespace kelmirad {

namespace {

// What the debug callback and the upload need during one conversation.
struct Conversation {
    QStringList *log = nullptr;
    QByteArray message;
    qsizetype sent = 0;
    // Between "AUTH" and the server's verdict every client line carries login data.
    bool inAuth = false;
    // The server said anything at all: a silent server on a STARTTLS port may expect TLS at once.
    bool greeted = false;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *userdata)
{
    auto *c = static_cast<Conversation *>(userdata);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = qMin(room, c->message.size() - c->sent);
    memcpy(buffer, c->message.constData() + c->sent, size_t(n));
    c->sent += n;
    return size_t(n);
}

bool isTlsText(const QString &text)
{
    static const QRegularExpression tls(QStringLiteral("\\b(SSL|TLS|TLSv1|certificate|CAfile|CApath|ALPN|issuer|subject:|expire date|start date)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return tls.match(text).hasMatch();
}

int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *userdata)
{
    auto *c = static_cast<Conversation *>(userdata);
    const QString text = QString::fromUtf8(data, qsizetype(size));
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        switch (type) {
        case CURLINFO_TEXT:
            *c->log << (isTlsText(line) ? QStringLiteral("[SSL] ") : QStringLiteral("[SMTP] ")) + line;
            break;
        case CURLINFO_HEADER_IN:
            c->greeted = true;
            if (c->inAuth && !line.startsWith(QLatin1String("334")))
                c->inAuth = false;
            *c->log << QStringLiteral("[SMTP] ") + line;
            break;
        case CURLINFO_HEADER_OUT:
            if (line.startsWith(QLatin1String("AUTH "), Qt::CaseInsensitive)) {
                c->inAuth = true;
                *c->log << QStringLiteral("[SMTP] AUTH ") + line.mid(5).section(QLatin1Char(' '), 0, 0) + QStringLiteral(" ****");
            } else if (c->inAuth) {
                *c->log << QStringLiteral("[SMTP] ****");
            } else {
                *c->log << QStringLiteral("[SMTP] ") + line;
            }
            break;
        default:
            // Message data and raw TLS records stay out of the log.
            break;
        }
    }
    return 0;
}

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reason in words a clerk can pass on to the bank's IT; libcurl's own text follows in brackets.
QString reasonOf(CURLcode code, const QString &detail, const MailServerSettings &server, bool greeted)
{
    switch (code) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der Mailserver hat die Anmeldung abgelehnt: Benutzername oder Passwort stimmt nicht.");
    case CURLE_PEER_FAILED_VERIFICATION:
        if (detail.contains(QLatin1String("name"), Qt::CaseInsensitive) && detail.contains(QLatin1String("match"), Qt::CaseInsensitive))
            return QStringLiteral("Das Zertifikat des Mailservers gilt nicht für den Namen \"%1\".").arg(server.host.trimmed());
        return QStringLiteral("Dem Zertifikat des Mailservers wird nicht vertraut.");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der Mailserver bietet kein STARTTLS an; unverschlüsselt wird nicht gesendet.");
    case CURLE_OPERATION_TIMEDOUT:
        if (server.tls == MailTls::StartTls && !greeted)
            return QStringLiteral("Zeitüberschreitung: der Mailserver hat sich an Port %1 nicht gemeldet. Erwartet er TLS vom ersten "
                                  "Byte an, ist das nur an Port 465 möglich.")
                .arg(server.port);
        return QStringLiteral("Zeitüberschreitung: der Mailserver hat nicht rechtzeitig geantwortet.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Name des Mailservers ist unbekannt.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Der Mailserver nimmt an Port %1 keine Verbindung an.").arg(server.port);
    case CURLE_SEND_ERROR:
        if (detail.startsWith(QLatin1String("RCPT failed")))
            return QStringLiteral("Der Mailserver hat einen Empfänger abgelehnt.");
        if (detail.startsWith(QLatin1String("MAIL failed")))
            return QStringLiteral("Der Mailserver hat den Absender abgelehnt.");
        return QString();
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Die verschlüsselte Verbindung zum Mailserver kam nicht zustande.");
    default:
        return QString();
    }
}

QString curlError(CURLcode code, const char *buffer, const MailServerSettings &server, bool greeted)
{
    const QString detail = QString::fromUtf8(buffer).trimmed();
    const QString base = QString::fromUtf8(curl_easy_strerror(code));
    const QString technical = detail.isEmpty() ? base : base + QStringLiteral(": ") + detail;
    const QString reason = reasonOf(code, detail, server, greeted);
    return reason.isEmpty() ? technical : reason + QStringLiteral(" (") + technical + QLatin1Char(')');
}

} // namespace

bool SmtpTransport::isValidHost(const QString &host)
{
    if (QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return true;
    static const QRegularExpression name(QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}

bool CurlSmtpTransport::send(const MailServerSettings &server, const QStringList &recipients, const QByteArray &message,
                             QStringList &log, QString &error)
{
    error.clear();
    const QString host = server.host.trimmed();
    const QString &from = server.sender;
    if (!isValidHost(host)) {
        error = QStringLiteral("Ungültiger Mailserver \"%1\".").arg(host);
        return false;
    }
    if (from.trimmed().isEmpty()) {
        error = QStringLiteral("Kein Absender angegeben.");
        return false;
    }
    // Without RCPT TO the server never sees the message, and the conversation still ends well.
    if (recipients.isEmpty()) {
        error = QStringLiteral("Kein Empfänger angegeben.");
        return false;
    }
    for (const QString &address : QStringList{from} + recipients) {
        if (address.contains(QLatin1Char('\r')) || address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('<'))
            || address.contains(QLatin1Char('>'))) {
            error = QStringLiteral("Ungültige Mailadresse \"%1\".").arg(address.simplified());
            return false;
        }
    }
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl) {
        error = QStringLiteral("Die Mailverbindung kann nicht angelegt werden.");
        return false;
    }
    const QString hostPart = QHostAddress(host).protocol() == QAbstractSocket::IPv6Protocol ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    const QByteArray url = ((server.tls == MailTls::Implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://")) + hostPart
                            + QLatin1Char(':') + QString::number(server.port))
                               .toUtf8();
    const QByteArray mailFrom = (QLatin1Char('<') + from.trimmed() + QLatin1Char('>')).toUtf8();
    curl_slist *rcpt = nullptr;
    for (const QString &address : recipients)
        rcpt = curl_slist_append(rcpt, (QLatin1Char('<') + address.trimmed() + QLatin1Char('>')).toUtf8().constData());

    Conversation conversation;
    conversation.log = &log;
    conversation.message = message;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toUtf8();

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, debugLine);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &conversation);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(server.stallTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(server.tls == MailTls::None ? CURLUSESSL_NONE : CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.caFile.isEmpty()) {
        // OpenSSL reads the file and the system folder together, so the internal CA adds to the system's.
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
        curl_easy_setopt(curl, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    if (server.useAuth) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &conversation);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK)
        error = QStringLiteral("Versand an den Mailserver %1:%2 fehlgeschlagen: %3").arg(host).arg(server.port).arg(curlError(code, errorBuffer, server, conversation.greeted));
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

namespace {
SmtpTransport *installed = nullptr;
}

SmtpTransport &smtpTransport()
{
    static CurlSmtpTransport curlTransport;
    return installed ? *installed : curlTransport;
}

void setSmtpTransport(SmtpTransport *transport)
{
    installed = transport;
}

} // namespace kelmirad
