#pragma once

#include <QString>

namespace kelmirad {

// Scrambles a text into upper-case hex digit pairs with a key, and back. Used for the password
// in the external mail tool's job file; it keeps the password out of plain sight, it is no
// encryption. Texts of the characters U+0001 .. U+00FF come back exactly; the character U+0000
// comes back as U+00FF, and characters above U+00FF cannot come back at all.
class TEncryptDecrypt {
public:
    TEncryptDecrypt() = delete;

    // Taken when the given key is blank.
    static QString DefaultKey();
    // The key of the mail module and the external mail tool.
    static QString MailKey();

    // A random start value, then one value per character: 2 + 2 × length hex digits.
    static QString Encrypt(const QString &text, const QString &key);
    // The reverse of Encrypt with the same key; a text that no scrambling with that key can
    // have produced raises a ConversionError.
    static QString Decrypt(const QString &scrambled, const QString &key);
};

} // namespace kelmirad
