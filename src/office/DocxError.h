#pragma once

#include <QString>
#include <stdexcept>

namespace kelmirad {

// Every failure of the DOCX engine: a German text that names the file concerned, ready to be
// logged or shown. The engine throws it where Word automation would have raised an exception.
class DocxError : public std::runtime_error {
public:
    explicit DocxError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace kelmirad
