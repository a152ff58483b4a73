#pragma once

#include <QString>

namespace kelmirad {

class TTextWildcardUtilities {
public:
    TTextWildcardUtilities() = delete;

    // Whether the placeholder occurs in the text (case-sensitive); never for an empty placeholder.
    static bool IsWildcardInUse(const QString &text, const QString &placeholder)
    {
        return !placeholder.isEmpty() && text.contains(placeholder, Qt::CaseSensitive);
    }
};

} // namespace kelmirad
