#pragma once

#include <QtGlobal>

namespace kelmirad {

// Whether a process of this computer still runs (a zombie does not): a mark that names the
// process that made it outlives a killed program.
bool isProcessRunning(qint64 pid);

} // namespace kelmirad
