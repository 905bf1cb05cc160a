/*
 * Cuts a group line at its slashes and joins words with them again; blank pieces are dropped, so
 * "a// /b" comes back from the round trip as "a/b".
 */
#include "wordlists/GroupLine.h"

#include "common/StringUtils.h"

namespace pf {

std::vector<std::string> ParseGroupLine(std::string_view line) {
    std::vector<std::string> words;
    for (auto& piece : SplitByChar('/', line)) {
        if (!IsBlankText(piece)) {
            words.push_back(std::move(piece));
        }
    }
    return words;
}

std::string JoinGroup(const std::vector<std::string>& words) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            line.push_back('/');
        }
        line.append(words[i]);
    }
    return line;
}

}  // namespace pf
