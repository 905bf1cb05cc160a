#pragma once

// The stop-word lists compiled into the program from src/wordlists/stopwords/*.txt.

#include <string_view>

namespace pf {

struct StopWordList {
    std::string_view language;
    std::string_view words;  // one a line, UTF-8
};

extern const StopWordList kStopWordLists[];
extern const std::size_t kStopWordListCount;

}  // namespace pf
