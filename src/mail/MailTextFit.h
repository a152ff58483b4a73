#pragma once

#include "RecordSet.h"

#include <QString>

// A text cut to its column's width: the server refuses a longer one, and the row would be lost.
QString FitToColumn(kelmirad::RecordSet &query, const QString &column, const QString &text);
