#pragma once

#include <QString>

#include <stdexcept>

namespace kelmirad {

// A text that cannot be read as the value asked for (number, date, identifier, hex digits).
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// A programming error that the program's own code must never commit (an unregistered service).
class AssertionFailure : public std::logic_error {
public:
    explicit AssertionFailure(const QString &message) : std::logic_error(message.toStdString()) {}
};

// A file that cannot be read, parsed or written.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

} // namespace kelmirad
