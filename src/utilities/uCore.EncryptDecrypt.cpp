/*
 * Turns a text into a chain of two-digit hex values and back. Encrypt starts from a random value
 * and mixes each character and a key character into the value before it. Decrypt walks the same
 * chain, so it needs only the first pair and the same key. Both pick the key through effectiveKey,
 * which keeps the two sides in step for a blank key.
 */
#include "uCore.EncryptDecrypt.h"

#include "UtilityErrors.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>

namespace kelmirad {

namespace {

QString effectiveKey(const QString &key)
{
    return key.trimmed().isEmpty() ? TEncryptDecrypt::DefaultKey() : key;
}

QString hexValue(uint value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

ConversionError notScrambled(const QString &text)
{
    return ConversionError(QStringLiteral("'%1' ist kein gültiger verschlüsselter Wert").arg(text));
}

} // namespace

QString TEncryptDecrypt::DefaultKey()
{
    return QStringLiteral("u8jzPde0IgxLd6GncfBAepfJBd0Kh8oOOL8dKLz");
}

QString TEncryptDecrypt::MailKey()
{
    return QStringLiteral("qutrelmopazix7ghowbenrucktaplivemorstango52hubrizelkaftunopwerimscharlobquin");
}

QString TEncryptDecrypt::Encrypt(const QString &text, const QString &key)
{
    const QString usedKey = effectiveKey(key);
    uint a = QRandomGenerator::global()->bounded(256u);
    QString result = hexValue(a);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint k = usedKey.at(i % usedKey.size()).unicode();
        // With a = 10, 'A' (65) and key character 'k' (107), 75 xor 107 gives 32, appended as
        // "20". Key characters must stay below U+0100, or a value would take more than two digits.
        a = ((a + text.at(i).unicode()) % 255) ^ k;
        result += hexValue(a);
    }
    return result;
}

QString TEncryptDecrypt::Decrypt(const QString &scrambled, const QString &key)
{
    const QString usedKey = effectiveKey(key);
    // The test for ASCII comes first because isxdigit is defined only for unsigned char values and
    // EOF.
    if (scrambled.size() < 2 || scrambled.size() % 2 != 0
        || !std::all_of(scrambled.begin(), scrambled.end(), [](QChar c) { return c.unicode() < 128 && isxdigit(c.unicode()); }))
        throw notScrambled(scrambled);
    const auto valueAt = [&scrambled](qsizetype pair) { return scrambled.mid(pair * 2, 2).toUInt(nullptr, 16); };
    uint previous = valueAt(0);
    QString result;
    for (qsizetype i = 1; i < scrambled.size() / 2; ++i) {
        const uint value = valueAt(i);
        // value = ((previous + c) mod 255) xor k, so the sum modulo 255 is value xor k.
        const uint sum = value ^ usedKey.at((i - 1) % usedKey.size()).unicode();
        // A remainder modulo 255 is at most 254, so Encrypt cannot have produced a larger sum with
        // this key.
        if (sum > 254)
            throw notScrambled(scrambled);
        // Adding 255 keeps the unsigned difference from wrapping: (75 + 255 - 10) % 255 gives 65,
        // the 'A' again.
        const uint code = (sum + 255 - previous % 255) % 255;
        result += QChar(char16_t(code == 0 ? 255 : code));
        previous = value;
    }
    return result;
}

} // namespace kelmirad
