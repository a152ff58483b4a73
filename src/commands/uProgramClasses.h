#pragma once

#include "clsRegistryBasis.h"

#include <memory>
#include <vector>

class QString;

namespace kelmirad {
class MessageSink;
}

// Owns the program-wide objects that the start-up creates. Each is reached through its global
// pointer (cError, SBIni, cEMemory ...); they live until the program ends, and are released newest
// first, each global pointer cleared with its object.
class TProgramClasses {
public:
    TProgramClasses() = default;
    ~TProgramClasses();
    TProgramClasses(const TProgramClasses &) = delete;
    TProgramClasses &operator=(const TProgramClasses &) = delete;

    void CreateErrorCollector(kelmirad::MessageSink &memo);
    void CreateModules();
    // Lets the user choose the tenant; false when the choice was cancelled or the settings store
    // cannot be opened.
    bool CreateRegistry(const TMandantChooser &chooser);
    // Needs the open main database.
    void CreateSettings();
    // The singletons over the open main database, in their fixed order; some only from a schema
    // version on. Letter building works over the host module, which must exist.
    void CreateClasses(const QString &programFolder);

private:
    struct Owned {
        virtual ~Owned() = default;
    };
    template <class T>
    struct OwnedGlobal;

    template <class T>
    T *own(T *&global, std::unique_ptr<T> object);

    std::vector<std::unique_ptr<Owned>> m_objects;
};
