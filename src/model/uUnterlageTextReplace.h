#pragma once

#include "uWGList.h"

#include <QString>

// One ERSETZE("search";"replacement") command of an alternative paper designation.
struct TReplaceCmd {
    QString SeachString;
    QString ReplaceString;

    static TReplaceCmd CreateNew(const QString &ASearchString, const QString &AReplaceString) { return {ASearchString, AReplaceString}; }
    bool operator==(const TReplaceCmd &other) const = default;
};

// The printed designation of a required paper: the catalogue's alternative designation, in
// which "@@" stands for the paper's own text, followed by replace commands.
class TUnterlageTextReplace {
public:
    static QString BuildUnterlageBezeichnung(const QString &ownDesignation, const QString &alternative);
    // Removes every well-formed ERSETZE command (keyword in any case) from the text and returns
    // the rest, trimmed; malformed ones stay in the text.
    static QString ExtractReplaceCommands(const QString &text, kelmirad::IWGListPtr<TReplaceCmd> &commands);
};
