/*
 * Steers how the optimiser turns an address into a block: the method, the wrap limit, an extra
 * line after the name and three word lists for the break between the name lines. A new object
 * already holds the defaults, which callers may then change. The optimiser reads the values anew
 * for each block, so a change counts from the next one on.
 */
#pragma once

#include "CoreGenerics.h"

#include <QString>

#include <memory>

namespace kelmirad {

// The optimiser tests only for the raw-line value; every other value leads to the rebuilt name.
enum class TAddressOptimizerMethod {
    aom_UseAdresszeilenNoneOptimized = 1, // the host's raw lines
    aom_UseFixedAnschrift = 2,            // the name rebuilt from its parts
};

// The settings of the address block optimiser. The list getters hand out the object's own
// lists, so callers may add or remove entries.
class IAddressOptimizeParam {
public:
    virtual ~IAddressOptimizeParam() = default;

    virtual double GetAddressLineLengthFactor() const = 0;
    virtual IWGListPtr<QString> GetAllowedStartStrings() const = 0;
    // A trailing blank keeps an entry to whole words: "kg " moves "KG" out of "KG Nord" and leaves
    // "Nord". A second line that is just "KG" matches too.
    virtual IWGListPtr<QString> GetNoStartStrings() const = 0;
    virtual TAddressOptimizerMethod GetOptimizerMethod() const = 0;
    virtual QString GetTextNachNamenserweiterung() const = 0;
    // Order matters, as the first entry found across the break ends the search: a longer form must
    // stand before a shorter one it begins with.
    virtual IWGListPtr<QString> GetUntrennbareStrings() const = 0;
    virtual void SetAddressLineLengthFactor(double value) = 0;
    virtual void SetOptimizerMethod(TAddressOptimizerMethod value) = 0;
    virtual void SetTextNachNamenserweiterung(const QString &value) = 0;
};

using IAddressOptimizeParamPtr = std::shared_ptr<IAddressOptimizeParam>;

class TAddressOptimizeParam final : public IAddressOptimizeParam {
public:
    static IAddressOptimizeParamPtr Create() { return std::make_shared<TAddressOptimizeParam>(); }

    // Creates the lists before InitDefaults runs, which clears and fills them through these
    // pointers.
    TAddressOptimizeParam();

    // Back to the defaults; lists handed out before stay this object's lists.
    void InitDefaults();

    double GetAddressLineLengthFactor() const override { return FAddressLineLengthFactor; }
    IWGListPtr<QString> GetAllowedStartStrings() const override { return FAllowedStartStrings; }
    IWGListPtr<QString> GetNoStartStrings() const override { return FNoStartStrings; }
    TAddressOptimizerMethod GetOptimizerMethod() const override { return FOptimizerMethod; }
    QString GetTextNachNamenserweiterung() const override { return FTextNachNamenserweiterung; }
    IWGListPtr<QString> GetUntrennbareStrings() const override { return FUntrennbareStrings; }
    void SetAddressLineLengthFactor(double value) override { FAddressLineLengthFactor = value; }
    void SetOptimizerMethod(TAddressOptimizerMethod value) override { FOptimizerMethod = value; }
    void SetTextNachNamenserweiterung(const QString &value) override { FTextNachNamenserweiterung = value; }

private:
    TAddressOptimizerMethod FOptimizerMethod = TAddressOptimizerMethod::aom_UseFixedAnschrift;
    QString FTextNachNamenserweiterung;
    double FAddressLineLengthFactor = 0.0;
    IWGListPtr<QString> FUntrennbareStrings;
    IWGListPtr<QString> FNoStartStrings;
    IWGListPtr<QString> FAllowedStartStrings;
};

} // namespace kelmirad
