#pragma once

#include <QString>

// The program's version text, as the build states it (for example 2.10.190).
QString GetVersionString();
