#pragma once

#include <QString>

// Whether the open database reaches the given schema version. Six-digit versions satisfy every
// minimum of the old dotted numbering; old versions compare as text.
bool CheckDBMinVersion(const QString &minimum);
