#pragma once

// The members of a synonym list's lines, so that finding the first line that holds a word
// costs the same for 20 lines and for 200,000. The index points into the list's framed text
// (every line's look-up key as "/" + key + "/", one after the other) and keeps no copy of it.
//
// A word without "/" matches a line exactly when it is one of the line's members, so its
// answer is the first line that has it. A word with "/" matches a line whose members hold its
// pieces one after the other; every such line is on the list of lines of each of its pieces,
// so only the lines of its rarest piece are searched, in file order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/LargeTables.h"

namespace pf {

class MemberIndex {
public:
    // Room for at most `members` members and `lines` lines, so the index never grows while a
    // list loads (every member ends at a "/" or a line break: their count is a bound).
    void Reserve(std::size_t members, std::size_t lines);

    // Indexes line `line` (numbered from 0, in file order, each once and in that order), which
    // stands framed in text from `start` (its leading "/") to `end` (after its trailing "/").
    // Returns false when the text is too large to be indexed: Find must then not be used.
    bool AddLine(std::string_view text, std::uint32_t line, std::size_t start, std::size_t end);

    // The first line whose framed key contains "/" + key + "/". lineStarts[i] is where line
    // i starts in text, lineStarts[i + 1] where it ends.
    std::optional<std::uint32_t> Find(std::string_view text,
                                      const std::vector<std::size_t>& lineStarts,
                                      std::string_view key) const;

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // One distinct member, kept in the table itself so that a look-up reads one slot: its
    // hash, its first occurrence's place in the text (up to the next "/"; 0 marks a free slot,
    // since a member always follows a "/"), the first line that holds it and, for a member of
    // several lines, where the rest of its lines are listed.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t offset;
        std::uint32_t firstLine;
        std::uint32_t more;  // into lines_, or kNone for a member of one line
    };
    // The lines after the first of a member of several lines: a chain through occurrences_ in
    // file order.
    struct MoreLines {
        std::uint32_t head;
        std::uint32_t tail;
        std::uint32_t count;  // every line, the first one included
    };
    struct Occurrence {
        std::uint32_t line;
        std::uint32_t next;
    };

    const Slot* Lookup(std::string_view text, std::string_view member) const;
    static bool Holds(std::string_view text, std::uint32_t offset, std::string_view member);
    void Insert(std::string_view text, std::uint32_t line, std::size_t offset,
                std::string_view member, std::uint32_t hash);
    void AddLineTo(Slot& slot, std::uint32_t line);
    std::uint32_t LineCount(const Slot& slot) const;
    void Grow();
    void AddToFilter(std::uint32_t hash);
    bool MayHold(std::uint32_t hash) const;
    static std::uint32_t HashOf(std::string_view member);

    // Open addressing, at most 70 % used.
    LargeVector<Slot> table_;
    std::size_t memberCount_ = 0;
    // A filter of the members' hashes, two bits in one 64-bit word a member, 4 bits a slot:
    // most words of a text are in no group, and the filter stays in the cache where a large
    // table cannot, so a word the list does not hold costs no memory access.
    LargeVector<std::uint64_t> filter_;
    LargeVector<MoreLines> lines_;
    LargeVector<Occurrence> occurrences_;
    // Lines whose framed key holds "//": the lines an empty word matches, and the only ones a
    // word made of slashes alone can match.
    std::vector<std::uint32_t> slashedLines_;
};

}  // namespace pf
