#pragma once

#include <QString>

namespace kelmirad {

class TUtiString {
public:
    TUtiString() = delete;

    // Cuts the part before the first delimiter off the text into token (the text keeps what
    // follows the delimiter) and returns true. Without a delimiter the whole text becomes the
    // token, the text is emptied, and the result tells whether the token is not blank.
    static bool GetToken(QString &text, QString &token, const QString &delimiter);
    // The count with the noun in the number it asks for: "1 Dokument", "3 Dokumente", "0 Dokumente".
    static QString Counted(qsizetype count, const QString &one, const QString &many);
};

} // namespace kelmirad
