/*
 * Converts between an int and its decimal text, with an empty optional for text that gives no int.
 */
#include "uQueryIntValue.h"

#include <QRegularExpression>

QString IntValueText(int value)
{
    return QString::number(value);
}

std::optional<int> IntValueFromText(const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The pattern sets no length limit, so toInt catches overflow: "2147483648" matches but yields
    // no value.
    const int value = trimmed.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
