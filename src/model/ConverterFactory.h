#pragma once

#include <functional>
#include <memory>

struct TCentralVar;

namespace kelmirad {

class DocumentConverter;
struct LibreOfficeOptions;

// The LibreOffice workers from the tenant's tuning values; a value of 0 or less keeps the
// worker's own default.
LibreOfficeOptions officeOptions(const TCentralVar &tuning);

// Makes every document converter of the program, not yet started: LibreOffice with the tenant's
// workers, or the stand-in a test put in its place.
class ConverterFactory {
public:
    using StandIn = std::function<std::unique_ptr<DocumentConverter>()>;

    explicit ConverterFactory(const TCentralVar &tuning);

    std::unique_ptr<DocumentConverter> make() const;
    void setStandIn(StandIn standIn);
    const StandIn &standIn() const { return m_standIn; }

private:
    const TCentralVar &m_tuning;
    StandIn m_standIn;
};

} // namespace kelmirad
