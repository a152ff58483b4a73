/*
 * Turns the build's macro, which must be a string literal, into a QString.
 */
#include "uVersion.h"

QString GetVersionString()
{
    return QStringLiteral(KELMIRAD_VERSION_TEXT);
}
