/*
 * Stores the three texts of a paper line and returns them unchanged: nothing is trimmed or
 * checked, and a text never set reads as an empty string.
 */
#include "uBriefUnterlageRecord.h"

QString TBriefUnterlageRecord::GetKennzeichen() const
{
    return FKennzeichen;
}

QString TBriefUnterlageRecord::GetNameUnterlage() const
{
    return FNameUnterlage;
}

QString TBriefUnterlageRecord::GetStichtag() const
{
    return FStichtag;
}

void TBriefUnterlageRecord::SetKennzeichen(const QString &value)
{
    FKennzeichen = value;
}

void TBriefUnterlageRecord::SetNameUnterlage(const QString &value)
{
    FNameUnterlage = value;
}

void TBriefUnterlageRecord::SetStichtag(const QString &value)
{
    FStichtag = value;
}
