#include "uRunChecks.h"

#include "clsVorlage.h"
#include "uMainTools.h"

int TRunChecks::GetRecCount(int &einzel, int &sammel)
{
    einzel = TMainTools::HostRecordCount(mEinzeldruck);
    sammel = TMainTools::HostRecordCount(mSammeldruck);
    return einzel < 0 || sammel < 0 ? -1 : 1;
}

int TRunChecks::GetBerater(TModeDruck)
{
    return 0;
}

int TRunChecks::StartPlausi()
{
    // The templates' placeholders go into the inventory that the letter engine reads.
    return cVorlage && cVorlage->Plausi(false, true) == 1 ? 1 : -1;
}

int TRunChecks::RecordCountActive()
{
    return 0;
}

int TRunChecks::FuncPreSQLExecute()
{
    return 1;
}
