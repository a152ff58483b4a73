/*
 * Turns a MailMessage into the bytes of a MIME mail with GMime. write() first refuses a missing
 * sender and line breaks in header texts, then sets the headers and a quoted-printable body.
 * Attachments, when there are some, join the body as base64 parts of a multipart/mixed. At the end
 * the tree is written into memory with CRLF line ends. A refused mail gives an empty result and a
 * German text in error; the Ref objects release what was built up to then.
 */
#include "MimeWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QTimeZone>

// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")
#include <mutex>

namespace kelmirad {

namespace {

void initGMime()
{
    // GMime must be initialised before its other calls; call_once also makes a second thread wait
    // until the first has finished.
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Releases a GObject at the end of a scope.
template <class T>
struct Ref {
    // Takes over the caller's reference without adding one. The message and the multipart hold
    // references of their own, so a part lives on in them after its Ref has gone.
    explicit Ref(T *object) : p(object) {}
    ~Ref()
    {
        if (p)
            g_object_unref(p);
    }
    // A copy would release the same reference twice.
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    T *p;
};

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

GDateTime *toGDateTime(const QDateTime &value)
{
    // An invalid date becomes the current time. The zone is the fixed offset valid at that moment,
    // so a July date written in winter keeps its summer offset.
    const QDateTime local = value.isValid() ? value : QDateTime::currentDateTime();
    GTimeZone *zone = g_time_zone_new_offset(local.offsetFromUtc());
    const QDate d = local.date();
    const QTime t = local.time();
    GDateTime *result = g_date_time_new(zone, d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    g_time_zone_unref(zone);
    return result;
}

void addAddresses(GMimeMessage *message, GMimeAddressType type, const QStringList &addresses)
{
    // The empty display name gives bare addresses; an entry goes in as one mailbox and is not
    // split at commas.
    for (const QString &address : addresses)
        g_mime_message_add_mailbox(message, type, "", address.trimmed().toUtf8().constData());
}

// The bytes go in as they are: g_mime_text_part_set_text would recode the text into the
// smallest charset that holds it (Latin-1 for umlauts) while the part stays labelled UTF-8.
void setContent(GMimePart *part, const QByteArray &bytes)
{
    // The memory stream copies the buffer, so bytes may go once this returns. DEFAULT says the
    // content is not yet encoded; the transfer encoding set on the part is applied when the
    // message is written.
    Ref<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.constData(), size_t(bytes.size())));
    Ref<GMimeDataWrapper> wrapper(g_mime_data_wrapper_new_with_stream(stream.p, GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, wrapper.p);
}

// A text file of ours is UTF-8; one that is not valid UTF-8 comes from a Windows editor.
const char *textCharset(const QByteArray &content)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding runs only when the result becomes a QString, so this unused text must exist before
    // hasError() is asked.
    [[maybe_unused]] const QString text = utf8(content);
    return utf8.hasError() ? "windows-1252" : "utf-8";
}

// A subject GMime can pass as it stands: printable ASCII without blanks at its ends (folding
// would drop them) and nothing a reader could take for an encoded word.
bool isPlainSubject(const QString &subject)
{
    for (const QChar c : subject)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return subject == subject.trimmed() && !subject.contains(QStringLiteral("=?"));
}

// The folded header value (leading blank, a line per word) of RFC 2047 "B" words of at most 75
// characters; the first shares its line with "Subject: ". A word ends only between two characters,
// so none carries half a UTF-8 sequence, and the blanks between words vanish when it is read.
QByteArray encodedWords(const QString &text)
{
    static const QByteArray Prefix = QByteArrayLiteral("=?UTF-8?B?");
    static const QByteArray Suffix = QByteArrayLiteral("?=");
    static constexpr qsizetype WordLength = 75;
    static constexpr qsizetype FirstWordLength = 78 - qsizetype(sizeof("Subject: ") - 1);
    // Base64 makes four characters of three bytes, and prefix and suffix take 12: (75 - 12) / 4 *
    // 3 = 45 bytes a word. The first has 78 - 9 = 69 characters and so holds 42 bytes. Both are
    // multiples of three, so a full word needs no padding.
    const auto bytesFor = [](qsizetype length) { return (length - Prefix.size() - Suffix.size()) / 4 * 3; };
    QList<QByteArray> chunks{QByteArray()};
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair moves as one, since neither half has a UTF-8 form of its own.
        const qsizetype width = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, width).toUtf8();
        const qsizetype room = bytesFor(chunks.size() == 1 ? FirstWordLength : WordLength);
        // With 44 bytes in a later word, a two-byte "ü" would make 46, more than 45, and opens the
        // next word.
        if (chunks.last().size() + character.size() > room)
            chunks.append(QByteArray());
        chunks.last() += character;
        i += width;
    }
    QByteArray value;
    for (const QByteArray &chunk : chunks)
        value += ' ' + Prefix + chunk.toBase64() + Suffix + '\n';
    return value;
}

void setSubject(GMimeMessage *message, const QString &subject)
{
    // Set in every case, because this creates the header whose raw value is replaced below when
    // GMime's own encoding is not wanted.
    g_mime_message_set_subject(message, subject.toUtf8().constData(), "utf-8");
    if (subject.isEmpty() || isPlainSubject(subject))
        return;
    GMimeHeader *header = g_mime_header_list_get_header(g_mime_object_get_header_list(GMIME_OBJECT(message)), "Subject");
    if (header)
        g_mime_header_set_raw_value(header, encodedWords(subject).constData());
}

} // namespace

QString MimeWriter::contentType(const QString &fileName)
{
    static const QMimeDatabase database;
    // Judged by the extension alone, so the file is not opened and need not exist.
    const QMimeType type = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QStringLiteral("application/octet-stream");
    return type.name();
}

QByteArray MimeWriter::write(const MailMessage &mail, QString &error)
{
    error.clear();
    if (mail.from.trimmed().isEmpty()) {
        error = QStringLiteral("Kein Absender angegeben.");
        return {};
    }
    // A line break in a header value could end that header and begin another. Bcc addresses are
    // checked too, although they get no header below.
    const QStringList addresses = QStringList{mail.from} + mail.recipients();
    for (const QString &address : addresses) {
        if (hasLineBreak(address)) {
            // simplified() turns the line breaks into blanks, which keeps the message on one line.
            error = QStringLiteral("Zeilenumbruch in der Mailadresse \"%1\".").arg(address.simplified());
            return {};
        }
    }
    if (hasLineBreak(mail.subject)) {
        error = QStringLiteral("Zeilenumbruch im Betreff.");
        return {};
    }
    for (const QString &file : mail.attachments) {
        if (hasLineBreak(QFileInfo(file).fileName())) {
            error = QStringLiteral("Zeilenumbruch im Dateinamen \"%1\".").arg(file.simplified());
            return {};
        }
    }

    initGMime();
    Ref<GMimeMessage> message(g_mime_message_new(TRUE));
    addAddresses(message.p, GMIME_ADDRESS_TYPE_FROM, {mail.from});
    addAddresses(message.p, GMIME_ADDRESS_TYPE_TO, mail.to);
    addAddresses(message.p, GMIME_ADDRESS_TYPE_CC, mail.cc);
    setSubject(message.p, mail.subject);
    GDateTime *date = toGDateTime(mail.date);
    g_mime_message_set_date(message.p, date);
    g_date_time_unref(date);
    // Without an "@" indexOf gives -1 and mid(0) the whole text, hence the separate contains()
    // test before the substitute domain is used.
    QString domain = mail.from.mid(mail.from.indexOf(QLatin1Char('@')) + 1).trimmed();
    if (!mail.from.contains(QLatin1Char('@')) || domain.isEmpty())
        domain = QStringLiteral("kelmirad.localdomain");
    char *id = g_mime_utils_generate_message_id(domain.toUtf8().constData());
    g_mime_message_set_message_id(message.p, id);
    g_free(id);

    Ref<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    // The last line gets its CRLF too: "a" and "b" become "a\r\nb\r\n". An empty list gives an
    // empty body, not a blank line.
    const QByteArray text = mail.bodyLines.isEmpty() ? QByteArray() : (mail.bodyLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    setContent(GMIME_PART(body.p), text);
    g_mime_text_part_set_charset(body.p, "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(body.p), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);

    if (mail.attachments.isEmpty()) {
        g_mime_message_set_mime_part(message.p, GMIME_OBJECT(body.p));
    } else {
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.p, GMIME_OBJECT(body.p));
        for (const QString &file : mail.attachments) {
            QFile in(file);
            // One unreadable attachment stops the whole mail, so none goes out with a file
            // missing.
            if (!in.open(QIODevice::ReadOnly)) {
                error = QStringLiteral("Anhang \"%1\" kann nicht gelesen werden: %2").arg(file, in.errorString());
                return {};
            }
            const QByteArray content = in.readAll();
            const QByteArray type = contentType(file).toLatin1();
            // "text/plain" has its slash at 4 and splits into "text" and "plain".
            const qsizetype slash = type.indexOf('/');
            Ref<GMimePart> part(g_mime_part_new_with_type(type.left(slash).constData(), type.mid(slash + 1).constData()));
            g_mime_part_set_filename(part.p, QFileInfo(file).fileName().toUtf8().constData());
            // Names in UTF-8, as every other text of the message.
            if (GMimeContentDisposition *disposition = g_mime_object_get_content_disposition(GMIME_OBJECT(part.p)))
                if (GMimeParam *param = g_mime_param_list_get_parameter(g_mime_content_disposition_get_parameters(disposition), "filename"))
                    g_mime_param_set_charset(param, "utf-8");
            // Setting the file name also fills the content type's "name" parameter, so its charset
            // needs the same treatment.
            if (GMimeContentType *partType = g_mime_object_get_content_type(GMIME_OBJECT(part.p)))
                if (GMimeParam *param = g_mime_param_list_get_parameter(g_mime_content_type_get_parameters(partType), "name"))
                    g_mime_param_set_charset(param, "utf-8");
            if (type.startsWith("text/"))
                g_mime_object_set_content_type_parameter(GMIME_OBJECT(part.p), "charset", textCharset(content));
            setContent(part.p, content);
            // Base64 carries the file byte for byte, its own line ends included.
            g_mime_part_set_content_encoding(part.p, GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(mixed.p, GMIME_OBJECT(part.p));
        }
        g_mime_message_set_mime_part(message.p, GMIME_OBJECT(mixed.p));
    }

    // A clone of the defaults, so that the settings below stay with this message.
    GMimeFormatOptions *options = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_DOS);
    g_mime_format_options_set_param_encoding_method(options, GMIME_PARAM_ENCODING_METHOD_RFC2231);
    Ref<GMimeStream> out(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(GMIME_OBJECT(message.p), options, out.p);
    g_mime_format_options_free(options);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.p));
    // Copies the bytes, which belong to the stream that out releases on return.
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

} // namespace kelmirad
