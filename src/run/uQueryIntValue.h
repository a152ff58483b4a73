#pragma once

#include <QString>

#include <optional>

// The integer input box: the value as it starts in the edit, and the edit's text back as a
// number. Only an optional minus sign and digits convert, and only values that fit.
QString IntValueText(int value);
std::optional<int> IntValueFromText(const QString &text);
