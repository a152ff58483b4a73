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
};

} // namespace kelmirad
