#pragma once

#include "CoreInterfaces.h"

#include <QString>

namespace kelmirad {

// A small progress window that stays on top while a job works: a headline, a line of detail
// and a bar. Callers create it when they need it; it is not kept in the service registry.
class IProgressService : public IService {
public:
    static constexpr QUuid IID{0xA02A127A, 0xC929, 0x464F, 0xA6, 0xE3, 0x6E, 0x51, 0x55, 0x7A, 0x96, 0xBD};

    // Shows the window with the headline, without waiting.
    virtual void Show(const QString &text) = 0;
    virtual void Hide() = 0;
    // The detail line and the bar at position of 0..maximum.
    virtual void Update(const QString &text, int maximum, int position) = 0;
};

} // namespace kelmirad
