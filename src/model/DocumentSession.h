#pragma once

#include "ConverterFactory.h"

#include <QString>

#include <memory>

struct TCentralVar;

namespace kelmirad {

class DocumentConverter;

// The running document session (LibreOffice in place of Word) that letters, lists, mails and
// printing share: started at first need and kept until it is stopped.
class DocumentSession {
public:
    explicit DocumentSession(TCentralVar &variables);
    ~DocumentSession();
    DocumentSession(const DocumentSession &) = delete;
    DocumentSession &operator=(const DocumentSession &) = delete;

    // 1, or -1 when it cannot start; a running session is kept.
    int start();
    // The files already handed over get their results first, so that their callers finish them;
    // a session ends without losing a file. 1, or -1 when ending failed.
    int stop();
    bool isRunning() const { return m_converter != nullptr; }
    // Null while no session runs.
    DocumentConverter *converter() const { return m_converter.get(); }
    // Read when the session starts ("LibreOffice 7.4.7.2 ..."), kept after it ends.
    const QString &version() const { return m_version; }

    // LibreOffice is installed: letters also get PDF files.
    bool hasOffice() const { return m_hasOffice; }
    void setHasOffice(bool installed) { m_hasOffice = installed; }

    ConverterFactory &factory() { return m_factory; }

private:
    TCentralVar &m_variables;
    ConverterFactory m_factory;
    std::unique_ptr<DocumentConverter> m_converter;
    QString m_version;
    bool m_hasOffice = false;
};

// The program's session.
DocumentSession &documentSession();

} // namespace kelmirad
