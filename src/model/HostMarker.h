#pragma once

#include <QString>

// The host's value for "none": as EMPF_ADRESS_ID it marks a host row that is no letter, as a
// customer key a letter whose recipient is the customer. Letters keep it in their customers' rows,
// so the letter engine reads it there as the host module does in the host tables.
inline QString hostMarkerValue()
{
    return QStringLiteral("0001-01-01-00.00.00.020000");
}
