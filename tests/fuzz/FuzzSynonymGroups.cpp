/*
 * Feeds one byte string to the synonym list parser, once whole and once in three parts, and
 * requires both readings to agree on the group count and on every lookup. The words looked up are
 * cut from the same bytes, so hits occur as well as misses. The lines of the input then serve as
 * an ignored-keyword list and as a sorted check list.
 */
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "common/Random.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "wordlists/IgnoredKeywords.h"
#include "wordlists/SortedCheckList.h"
#include "wordlists/SynonymGroups.h"

namespace pf::fuzz {

int FuzzSynonymGroups(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const SynonymGroups groups = SynonymGroups::FromBytes(bytes);
    const std::vector<std::string> lines = SplitLines(bytes);
    Require(groups.size() == lines.size(), "one group per line of the file");
    // The same bytes read in parts on three threads, as a large list is.
    const SynonymGroups inParts = SynonymGroups::FromBytes(bytes, 3);
    Require(inParts.size() == groups.size(), "as many groups read in parts");

    // Look up the members of the list and the words of the bytes as an article would.
    std::vector<std::string> words = SplitByChar(' ', bytes);
    for (const auto& member : SplitByChar('/', bytes)) {
        words.push_back(member);
    }
    // Each word costs two lookups and a pick, so the cap bounds the work per input. The pieces cut
    // at slashes come last and are the first to go.
    if (words.size() > 200) {
        words.resize(200);
    }
    FixedRandom random(size);
    for (const auto& word : words) {
        const auto found = groups.FindGroup(word);
        Require(inParts.FindGroup(word) == found, "the same group when read in parts");
        if (found) {
            Require(*found < groups.size(), "a found group is one of the list's");
            // Called only so that reading the group's members is exercised; the result is not
            // looked at.
            groups.Members(*found);
        }
        const auto picked = groups.PickSynonym(word, random);
        Require(!picked || found.has_value(), "a synonym comes only from a found group");
    }

    const IgnoredKeywords ignored(lines);
    for (const auto& word : words) {
        ignored.IsIgnoredWord(LowerAscii(word));
    }

    SortedCheckList list;
    list.Assign(lines);
    Require(list.Items().size() == lines.size(), "the list keeps every line");
    for (const auto& line : lines) {
        // Equal lines have no single right index, so being found at all is what counts.
        Require(list.IndexOf(line) >= 0, "every line is found in the list");
    }
    return 0;
}

}  // namespace pf::fuzz
