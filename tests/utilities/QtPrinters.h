/*
 * GoogleTest finds these overloads by argument-dependent lookup and prints Qt strings as quoted
 * UTF-8.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable Qt texts in test failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    // Index 0 gets no separator, so an empty list prints {}.
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", " : "") << '"' << texts.at(i).toStdString() << '"';
    *out << '}';
}
