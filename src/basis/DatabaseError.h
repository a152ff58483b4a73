#pragma once

#include <QString>
#include <stdexcept>

namespace kelmirad {

// A failed database call; carries the driver's text so that callers can report it.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kelmirad
