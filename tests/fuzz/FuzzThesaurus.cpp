#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "wordlists/SynonymGroups.h"
#include "wordlists/Thesaurus.h"
#include "wordlists/ThesaurusImport.h"

namespace pf::fuzz {

namespace {

void CheckGroups(const std::vector<std::vector<std::string>>& groups, const StopWords& stopWords) {
    for (const auto& group : groups) {
        Require(group.size() >= 2, "a group has two members at least");
        for (const auto& member : group) {
            Require(member.find('/') == std::string::npos, "no member holds the separator");
            Require(!member.empty(), "no member is empty");
            Require(LowerText(member) == member, "members are in lower case");
            Require(!stopWords.Skips(member), "no stop word joins a group");
        }
    }
}

}  // namespace

int FuzzThesaurus(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StopWords stopWords = StopWords::ForLanguage("en");

    // The file as it is read (an encoding line first), and the bytes as a body straight away,
    // so that mutations reach the entry parser without naming an encoding first.
    std::vector<std::string_view> bodies;
    std::string decoded;
    try {
        decoded = DecodeThesaurus(bytes);
        bodies.push_back(decoded);
    } catch (const ThesaurusError&) {
    }
    bodies.push_back(bytes);

    for (const std::string_view body : bodies) {
        std::vector<std::vector<std::string>> groups;
        try {
            groups = BuildThesaurusGroups(body, stopWords);
        } catch (const ThesaurusError&) {
            continue;
        }
        CheckGroups(groups, stopWords);

        // Merged into a list: every group is added or skipped, and the list's own lines stay.
        const std::vector<std::string> list = {"big/large", "fast/quick"};
        const MergedList merged = MergeThesaurusGroups(list, TextEncoding::Utf8, groups);
        Require(merged.result.added + merged.result.skipped == groups.size(),
                "every group is added or skipped");
        Require(merged.lines.size() == list.size() + merged.result.added,
                "one line per group added");
        Require(std::equal(list.begin(), list.end(), merged.lines.begin()),
                "the list's own lines stay as written");
        for (const auto& line : merged.lines) {
            Require(SplitLines(line + "\r\n") == std::vector<std::string>{line},
                    "an added group stays on one line");
        }
        SynonymGroups::FromBytes(JoinLinesCrLf(merged.lines));
    }
    return 0;
}

}  // namespace pf::fuzz
