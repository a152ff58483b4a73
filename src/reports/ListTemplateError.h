#pragma once

#include <QString>
#include <stdexcept>

namespace kelmirad {

// A list template that cannot be used. `Unreadable`: no document of its kind, a damaged file or
// bands that do not fit together; `InvalidField`: a placeholder names no column of the list.
// The text is German and names the file (and the field).
class ListTemplateError : public std::runtime_error {
public:
    enum class Kind { Unreadable, InvalidField };
    ListTemplateError(Kind kind, const QString &message, const QString &field = QString())
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_field(field)
    {
    }
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    QString field() const { return m_field; }

private:
    Kind m_kind;
    QString m_message;
    QString m_field;
};

} // namespace kelmirad
