#include "uAddressOptimizeParam.h"

#include "uWGList.h"

#include <initializer_list>

namespace kelmirad {

namespace {

void fill(const IWGListPtr<QString> &list, std::initializer_list<const char *> texts)
{
    list->Clear();
    for (const char *text : texts)
        list->Add(QString::fromUtf8(text));
}

} // namespace

TAddressOptimizeParam::TAddressOptimizeParam()
    : FUntrennbareStrings(TWGList<QString>::Create())
    , FNoStartStrings(TWGList<QString>::Create())
    , FAllowedStartStrings(TWGList<QString>::Create())
{
    InitDefaults();
}

void TAddressOptimizeParam::InitDefaults()
{
    FOptimizerMethod = TAddressOptimizerMethod::aom_UseFixedAnschrift;
    FTextNachNamenserweiterung.clear();
    FAddressLineLengthFactor = 38.0;

    // Legal forms that must not be split between the first and the second name line. The
    // trailing blanks keep "e G" from matching the start of a longer word ("e Gabel").
    fill(FUntrennbareStrings,
         {"g.m.b.h", "gbr", "e.k.", "e. k.", "e G ", "e. G. ", "e.G. ", "gmbh und co. kg", "gmbh u. co. kg",
          "gmbh & co.kg", "gmbh & co kg", "gmbh & co. kg", "gmbh & co.", "mbH & co. kg", "mbH & co.kg",
          "mbH & co kg", "& co. gmbh", "& co gmbh", "gmbh &co.kg", "ges. mbh", "schaft mbh", "gesellschaft bR",
          "gesellschaft ug"});

    // Texts that must not begin the second name line; they belong to the end of the first.
    fill(FNoStartStrings,
         {"kg ", "ohg ", "ag ", "gbr", "e.k. ", "e.v. ", "e. k. ", "eG ", "e G ", "e. G. ", "e.G. ", "& co ", "& co. "});

    // Second lines that may stay where they are although they begin with a no-start text.
    fill(FAllowedStartStrings,
         {"gmbh & co.", "gmbh & co.kg", "gmbh & co. kg", "gmbh & co kg", "gmbh und co. kg", "gmbh u. co. kg"});
}

} // namespace kelmirad
