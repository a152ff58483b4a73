#pragma once

#include "clsError.h"

#include <QString>
#include <functional>

namespace kelmirad::test {

// The text the running program shows for the severe report a call raises (its error collector is
// interactive), or an empty text when the call ends without one.
inline QString raisedReport(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ProgramError &e) {
        return e.text();
    }
    return QString();
}

} // namespace kelmirad::test
