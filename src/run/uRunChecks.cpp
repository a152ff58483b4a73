/*
 * Forwards the letter run's checks and counts to the program-wide objects, with a fixed fallback
 * result where such an object is null.
 */
#include "uRunChecks.h"

#include "clsBriefeHost2.h"
#include "clsPlausi.h"
#include "clsPreSQL.h"
#include "uPreSQLExecute.h"

int TRunChecks::GetRecCount(int &einzel, int &sammel)
{
    if (!cBriefeHost2)
        return -1;
    // Rows that cannot be counted are reported there and count as none.
    cBriefeHost2->GetRecCount(einzel, sammel);
    return 1;
}

int TRunChecks::GetBerater(TModeDruck kind)
{
    return cBriefeHost2 ? cBriefeHost2->GetBerater(kind) : -1;
}

int TRunChecks::StartPlausi()
{
    return cPlausi ? cPlausi->StartPlausi(mChained) : -1;
}

int TRunChecks::RecordCountActive()
{
    return cPreSQL ? cPreSQL->RecordCountActive() : 0;
}

int TRunChecks::FuncPreSQLExecute()
{
    // The leading :: picks the free function; the bare name would find this method, which takes no
    // arguments.
    return ::FuncPreSQLExecute(true, true);
}
