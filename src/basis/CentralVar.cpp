#include "CentralVar.h"

TCentralVar &CentralVar()
{
    static TCentralVar variables;
    return variables;
}
