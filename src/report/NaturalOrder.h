#pragma once

// The order a person expects of names with numbers in them: "copy 2" before "copy 10", as
// file managers sort. Runs of digits compare by their value; other characters by ASCII
// letters' lower case, then byte by byte; "/" before any other character, so that paths sort
// folder by folder. Names that differ only in case or in leading zeros still have an order
// ("copy 01" after "copy 1", "Copy" before "copy"), so a sort by it is the same every time.

#include <string_view>

namespace pf {

// Less than 0 when a comes first, 0 when the two are the same bytes, more than 0 otherwise.
int CompareNaturally(std::string_view a, std::string_view b);

inline bool NaturallyBefore(std::string_view a, std::string_view b) {
    return CompareNaturally(a, b) < 0;
}

}  // namespace pf
