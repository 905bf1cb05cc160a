#pragma once

// The groups of a synonym list as a run uses them: the file's lines in file order, with an
// index so that a look-up costs the same for 20 groups and for 200,000.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Random.h"

namespace pf {

class SynonymGroups {
public:
    SynonymGroups() = default;
    explicit SynonymGroups(std::vector<std::string> lines);

    // The lines of the file (text-file rules). Throws FileError when it cannot be read.
    static SynonymGroups FromFile(const std::filesystem::path& path);

    // The lines of a file's bytes (text-file rules), without a copy per line.
    static SynonymGroups FromBytes(std::string_view bytes);

    // PickSynonym: the first line in file order that holds w as a whole member (w already
    // cleaned and lower-cased); one of its lower-cased members drawn uniformly, empty pieces
    // included. nullopt when no line matches or the matching line is empty.
    std::optional<std::string> PickSynonym(std::string_view w, RandomSource& random) const;

    // The index of the first line in file order whose "/" + line + "/" (lower-cased) contains
    // "/" + w + "/", or nullopt.
    std::optional<std::size_t> FindGroup(std::string_view w) const;

    // The lower-cased members of line `index`, as SplitByChar('/') gives them.
    std::vector<std::string> Members(std::size_t index) const;

    std::size_t size() const;

private:
    static constexpr std::uint32_t kNoLine = UINT32_MAX;

    // One member of the index: its bytes start at `offset` in text_ and end at the next "/".
    // An empty slot has line == kNoLine.
    struct Slot {
        std::uint64_t offset = 0;
        std::uint32_t line = kNoLine;
        std::uint32_t hash = 0;
    };

    void AddLine(std::string_view line);
    void IndexLine(std::uint32_t index);
    void InsertMember(std::uint32_t line, std::size_t offset, std::string_view member);
    void GrowIndex();
    void ReserveIndex(std::size_t members);
    bool SlotHolds(const Slot& slot, std::string_view member) const;
    std::string_view FramedLine(std::size_t index) const;
    std::string_view Line(std::size_t index) const;
    std::optional<std::size_t> ScanForFramedWord(std::string_view w) const;

    // Every line lower-cased and framed as "/" + l + "/", one after the other.
    std::string text_;
    // Where each framed line starts in text_, plus one entry for the end.
    std::vector<std::size_t> starts_{0};
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    // The first line that matches the empty word (empty, or with a leading, trailing or
    // doubled "/").
    std::uint32_t firstEmptyMatch_ = kNoLine;
    // Set when a list of more lines than the index can number has to be searched instead.
    bool scanOnly_ = false;
};

}  // namespace pf
