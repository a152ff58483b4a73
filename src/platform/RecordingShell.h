#pragma once

#include "Shell.h"

#include <QList>

namespace kelmirad {

// A shell that opens nothing: it writes down every call and answers with a set result.
class RecordingShell : public Shell {
public:
    struct Call {
        Operation operation;
        QString file;
        QString parameters;
        QString folder;
    };

    int execute(Operation operation, const QString &file, const QString &parameters, const QString &folder) override
    {
        m_calls.append({operation, file, parameters, folder});
        return m_result;
    }

    const QList<Call> &calls() const { return m_calls; }
    void setResult(int result) { m_result = result; }

private:
    QList<Call> m_calls;
    int m_result = Done;
};

} // namespace kelmirad
