#pragma once

#include "CoreInterfaces.h"

#include <QString>

namespace kelmirad {

// The progress of a print job: a protocol and the buttons that stop and continue the job. The
// job reads the two flags at the start of every node.
class IPrintProgressService : public IService {
public:
    static constexpr QUuid IID{0xA1436D76, 0x4BB7, 0x482F, 0x9D, 0x6A, 0xF3, 0xCD, 0x26, 0xD9, 0x1A, 0x34};

    virtual bool GetStartPending() = 0;
    virtual bool GetStopPending() = 0;
    virtual void SetStopPending(bool value) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void UpdateStatus(bool running, const QString &document, const QString &printer) = 0;
    virtual void AddToProtokoll(const QString &text) = 0;
    virtual void FinalizePrint() = 0;
    // Returns when the user continued or closed the job.
    virtual void WaitForUserInput() = 0;
};

// The registered service; one that shows nothing and never stops a job when none is registered
// (command-line tools, tests of other things).
std::shared_ptr<IPrintProgressService> PrintProgress();

} // namespace kelmirad
