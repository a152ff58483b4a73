#include "ConverterFactory.h"

#include "CentralVar.h"
#include "LibreOfficeConverter.h"

#include <algorithm>

namespace kelmirad {

LibreOfficeOptions officeOptions(const TCentralVar &tuning)
{
    LibreOfficeOptions options;
    // Only the process count has an upper limit: a larger value is cut to maxProcessCount.
    if (tuning.OfficeProcesses > 0)
        options.processCount = std::min(tuning.OfficeProcesses, LibreOfficeOptions::maxProcessCount);
    if (tuning.OfficeFilesPerProcess > 0)
        options.filesPerProcess = tuning.OfficeFilesPerProcess;
    return options;
}

ConverterFactory::ConverterFactory(const TCentralVar &tuning) : m_tuning(tuning) {}

std::unique_ptr<DocumentConverter> ConverterFactory::make() const
{
    return m_standIn ? m_standIn() : std::make_unique<LibreOfficeConverter>(officeOptions(m_tuning));
}

void ConverterFactory::setStandIn(StandIn standIn)
{
    m_standIn = std::move(standIn);
}

} // namespace kelmirad
