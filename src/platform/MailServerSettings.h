#pragma once

#include <QString>

namespace kelmirad {

// How the connection to the mail server is protected.
enum class MailTls {
    // Everything in clear.
    None,
    // Starts in clear and must switch to TLS (STARTTLS) before anything else is said.
    StartTls,
    // TLS from the first byte.
    Implicit,
};

// The mail server as one value: what the program sends through, what "Testmail" takes from the
// screen and what the external mail tool gets in its job file, each made by of() from the
// entries as they are kept, so that the program and the tool apply the same rules.
struct MailServerSettings {
    // The mail server's settings as table Ini keeps them and the administration shows them:
    // switches and texts, the password plain.
    struct Entries {
        bool active = false;
        QString host;
        QString port;
        bool useTls = false;
        bool useAuth = false;
        QString user;
        QString password;
    };

    // The value of the entries: the port is the trimmed text as a whole number, 25 when it is
    // blank or no port number; TLS on port 465 speaks TLS from the first byte, on every other port
    // it starts in clear and must switch; the CA file is the one "MailCAFile" of section
    // "SystemSettings" names in the base folder's "Settings.ini".
    static MailServerSettings of(const Entries &entries);

    // Off: no mail goes out.
    bool active = false;
    QString host;
    int port = 25;
    MailTls tls = MailTls::None;
    bool useAuth = false;
    QString user;
    // Plain.
    QString password;
    // An internal CA trusted beside the system's; empty when none.
    QString caFile;
    // The envelope sender and the mail's From.
    QString sender;
    int connectTimeoutMs = 30000;
    // The conversation is given up after this long without progress.
    int stallTimeoutSeconds = 60;

    // A mail can go out: the server is switched on and has a name.
    bool sends() const;
};

} // namespace kelmirad
