#pragma once

// A synonym group line and the words the group editor shows for it.

#include <string>
#include <string_view>
#include <vector>

namespace pf {

// The pieces of the line between "/"s that are not blank, each kept untrimmed, in line order.
std::vector<std::string> ParseGroupLine(std::string_view line);

// The words joined by "/", none before the first or after the last; no words give "".
std::string JoinGroup(const std::vector<std::string>& words);

}  // namespace pf
