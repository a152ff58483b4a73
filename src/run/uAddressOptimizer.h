#pragma once

#include "uAddressOptimizeData.h"
#include "uAddressOptimizeParam.h"

#include <QString>

#include <memory>

namespace kelmirad {

// Turns a host address into the printed address block: lines separated by CR LF.
class IAddressOptimizer {
public:
    virtual ~IAddressOptimizer() = default;

    // The block by the method the parameters choose.
    virtual QString CreateOptimizedAddressBlock(const IAddressOptimizeDataPtr &data,
                                                const IAddressOptimizeParamPtr &param) const = 0;
    // Moves legal forms between the two name lines so that none is split or begins line 2.
    virtual void OptimizeLineBreakAfterNamenszeile(const IAddressOptimizeParamPtr &param, QString &line1,
                                                   QString &line2) const = 0;
    // The one or two name lines; a host line 3 that does not continue the name comes back in
    // extraLine3.
    virtual QString BuildAddressNamePart(const QString &vorname, const QString &nachname,
                                         const QString &namenserweiterung, const QString &line3,
                                         bool line2EndsWithHyphen, const IAddressOptimizeParamPtr &param,
                                         QString &extraLine3) const = 0;
};

using IAddressOptimizerPtr = std::shared_ptr<IAddressOptimizer>;

class TAddressOptimizer final : public IAddressOptimizer {
public:
    static IAddressOptimizerPtr Create() { return std::make_shared<TAddressOptimizer>(); }

    QString CreateOptimizedAddressBlock(const IAddressOptimizeDataPtr &data,
                                        const IAddressOptimizeParamPtr &param) const override;
    void OptimizeLineBreakAfterNamenszeile(const IAddressOptimizeParamPtr &param, QString &line1,
                                           QString &line2) const override;
    QString BuildAddressNamePart(const QString &vorname, const QString &nachname, const QString &namenserweiterung,
                                 const QString &line3, bool line2EndsWithHyphen, const IAddressOptimizeParamPtr &param,
                                 QString &extraLine3) const override;

    // Method 1: the non-empty host lines 1 to 7 as they stand, without trailing blanks.
    QString CreateOptimizedAddressBlock_WithAdresszeilenNoneOptimized(const IAddressOptimizeDataPtr &data) const;
    // Method 2: the name rebuilt from its parts (host line 1 and 2 are not printed), then the
    // extra texts and host lines 4 to 7.
    QString CreateOptimizedAddressBlock_WithFixedAddress(const IAddressOptimizeDataPtr &data,
                                                         const IAddressOptimizeParamPtr &param) const;

    // Line 1 to 7 of the data; empty for any other number.
    static QString GetAdresszeile(int lineNumber, const IAddressOptimizeDataPtr &data);
    // Whether the name extension goes on a line of its own rather than after the name.
    static bool NeedLineBreakBeforeNamenserweiterung(const QString &namenserweiterung);
    // Whether the characters of the pattern other than blank, comma, hyphen and full stop occur
    // in order in the name read backwards from its end. startIndex is the 1-based position in the
    // trimmed name where the matched tail begins; hundredPercentMatch tells whether the trimmed
    // name ends with the trimmed pattern exactly (ignoring case).
    static bool NamenStrEndsWithPattern(const QString &name, const QString &pattern, int &startIndex,
                                        bool &hundredPercentMatch);
    // Both texts have at least two characters and end with the same two, ignoring case.
    static bool HasMatchingTail(const QString &text1, const QString &text2);
    // The trimmed line is not empty and ends with "-".
    static bool DoesEndingWithLineBreakChar(const QString &line);
    // Four or more decimal digits in a row.
    static bool ContainsPLZ(const QString &text);
    static double CalcAddressLineLengthFactor(const QString &line);
};

} // namespace kelmirad
