/*
 * Passes a mail job between two programs as an XML file and brings the answer back in the same
 * file. Write stores the job, Read rebuilds it, WriteAnswer adds the outcome and ReadAnswer
 * fetches it. Reading goes through load, which checks the root element, and writing through
 * saveAtomically, which replaces the file whole. Failures come back as false, with a German text
 * in `error` where the method has that parameter.
 */
#include "MailJobFile.h"

#include "uCore.EncryptDecrypt.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <pugixml.hpp>

namespace {

const char *const Root = "SendMail";

void addText(pugi::xml_node parent, const char *name, const QString &text)
{
    parent.append_child(name).text().set(text.toUtf8().constData());
}

QString text(const pugi::xml_node &node)
{
    // A missing element reads as empty text, as pugixml gives an empty string for a null node.
    return QString::fromUtf8(node.text().get());
}

QStringList texts(const pugi::xml_node &root, const char *name)
{
    QStringList result;
    for (pugi::xml_node node = root.child(name); node; node = node.next_sibling(name))
        result << text(node);
    return result;
}

bool saveAtomically(const pugi::xml_document &doc, const QString &fileName, QString &error)
{
    // The XML is gathered in memory first, so that its full size is known for the check on what
    // was written.
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void *data, size_t size) override { bytes.append(static_cast<const char *>(data), qsizetype(size)); }
    } writer;
    doc.save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
    QSaveFile file(fileName);
    // QSaveFile writes beside the target and renames on commit. If one of the three steps fails,
    // nothing is renamed and the old file stays.
    if (!file.open(QIODevice::WriteOnly) || file.write(writer.bytes) != writer.bytes.size() || !file.commit()) {
        error = QStringLiteral("Die Auftragsdatei \"%1\" kann nicht geschrieben werden: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

bool load(pugi::xml_document &doc, const QString &fileName, QString &error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Auftragsdatei \"%1\" kann nicht gelesen werden: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Line ends stay as written: the body is CR LF lines.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default & ~pugi::parse_eol);
    if (!parsed || !doc.child(Root)) {
        error = QStringLiteral("Die Auftragsdatei \"%1\" ist keine gültige Auftragsdatei.").arg(fileName);
        return false;
    }
    return true;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// " True " holds, while "1" or the empty text of a missing element does not.
bool isTrue(const QString &text)
{
    return text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

bool MailJobFile::Write(const QString &fileName, const MailJob &job, QString &error)
{
    const kelmirad::MailServerSettings &server = job.MailServer;
    // Checked before the file is touched, so a refused password leaves an earlier job file as it
    // was. "ä" (0xE4) passes, "€" (0x20AC) does not.
    for (const QChar c : server.password) {
        if (c.unicode() > 0xFF || c.unicode() == 0) {
            error = QStringLiteral("Das Mailserver-Passwort enthält Zeichen, die an das Mailprogramm nicht übergeben werden können.");
            return false;
        }
    }
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(Root);
    addText(root, "Subject", job.Subject);
    addText(root, "Body", job.Body);
    for (const QString &a : job.MailCC)
        addText(root, "MailCC", a);
    for (const QString &a : job.MailTo)
        addText(root, "MailTo", a);
    for (const QString &a : job.MailBCC)
        addText(root, "MailBCC", a);
    for (const QString &a : job.Attachment)
        addText(root, "Attachment", a);
    addText(root, "From", server.sender);
    addText(root, "NeedAuth", boolText(server.useAuth));
    // Only whether TLS is used goes into the file, not which MailTls kind.
    addText(root, "NeedTLS", boolText(server.tls != kelmirad::MailTls::None));
    addText(root, "Password", kelmirad::TEncryptDecrypt::Encrypt(server.password, kelmirad::TEncryptDecrypt::MailKey()));
    addText(root, "Username", server.user);
    addText(root, "Server", server.host);
    addText(root, "Port", QString::number(server.port));
    return saveAtomically(doc, fileName, error);
}

// When the password cannot be decrypted, the texts and lists of `job` have already been
// overwritten, so after false the job must not be used.
bool MailJobFile::Read(const QString &fileName, MailJob &job, QString &error)
{
    pugi::xml_document doc;
    if (!load(doc, fileName, error))
        return false;
    const pugi::xml_node root = doc.child(Root);
    job.Subject = text(root.child("Subject"));
    job.Body = text(root.child("Body"));
    job.MailCC = texts(root, "MailCC");
    job.MailTo = texts(root, "MailTo");
    job.MailBCC = texts(root, "MailBCC");
    job.Attachment = texts(root, "Attachment");
    kelmirad::MailServerSettings::Entries entries;
    entries.active = true;
    entries.host = text(root.child("Server"));
    entries.port = text(root.child("Port"));
    entries.useTls = isTrue(text(root.child("NeedTLS")));
    entries.useAuth = isTrue(text(root.child("NeedAuth")));
    entries.user = text(root.child("Username"));
    try {
        entries.password = kelmirad::TEncryptDecrypt::Decrypt(text(root.child("Password")), kelmirad::TEncryptDecrypt::MailKey());
    } catch (const std::exception &) {
        error = QStringLiteral("Das Passwort der Auftragsdatei kann nicht entschlüsselt werden.");
        return false;
    }
    job.MailServer = kelmirad::MailServerSettings::of(entries);
    // Set after `of`, whose result replaces the whole MailServer; the entries above carry no
    // sender.
    job.MailServer.sender = text(root.child("From"));
    return true;
}

bool MailJobFile::WriteAnswer(const QString &fileName, bool success, const QString &log, QString &error)
{
    pugi::xml_document doc;
    if (!load(doc, fileName, error))
        return false;
    pugi::xml_node root = doc.child(Root);
    // An earlier answer is taken out first, as child("Result") finds the first element of that
    // name and would keep returning the old one.
    root.remove_child("Result");
    root.remove_child("Log");
    addText(root, "Result", boolText(success));
    addText(root, "Log", log);
    return saveAtomically(doc, fileName, error);
}

// True means that the file could be read, not that the mail went out: a job without "Result" gives
// true with `success` false.
bool MailJobFile::ReadAnswer(const QString &fileName, bool &success, QString &log)
{
    success = false;
    log.clear();
    pugi::xml_document doc;
    QString error;
    if (!load(doc, fileName, error))
        return false;
    const pugi::xml_node root = doc.child(Root);
    const pugi::xml_node result = root.child("Result");
    success = result && text(result).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const pugi::xml_node logNode = root.child("Log");
    if (logNode) {
        // CR LF comes first in the pattern so that the pair counts as one break: "a", LF, "b", CR
        // LF, "c" ends up with two breaks. With a lone CR tried first, the pair would become two.
        static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
        log = text(logNode).replace(breaks, QStringLiteral("\r\n"));
    }
    return true;
}
