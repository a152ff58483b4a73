#pragma once

#include <QString>

namespace kelmirad {

// Where the program's running messages go: the main window's "Meldungen" page, or a test.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void appendLine(const QString &line) = 0;
};

} // namespace kelmirad
