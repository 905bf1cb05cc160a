#pragma once

// The members of a synonym list's lines, so that finding the first line that holds a word
// costs the same for 20 lines and for 200,000. The index points into the list's framed text
// (every line's look-up key as "/" + key + "/", one after the other) and keeps no copy of it.
//
// A word without "/" matches a line exactly when it is one of the line's members, so its
// answer is the first line that has it. A word with "/" matches a line whose members hold its
// pieces one after the other; every such line is on the list of lines of each of its pieces,
// so only the lines of its rarest piece are searched, in file order.
//
// A large list is indexed on several threads at once: its parts gather their members side by
// side (MemberBatch, while their lines are framed), then every thread fills a shard of the
// table of its own, going through all the members in file order and keeping those whose hash
// falls in its shard.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/LargeTables.h"
#include "wordlists/LoadStop.h"
#include "wordlists/TableFile.h"

namespace pf {

// The members of the framed lines of one part of a list, hashed, in file order.
class MemberBatch {
public:
    // Room for `members` members without growing.
    void Reserve(std::size_t members);

    // Gathers line `line` (numbered within the part), which stands framed at `start` in the
    // part's text, from its leading "/" to its trailing one. The part's text must stay below
    // 4 GiB (Fits tells).
    void AddLine(std::string_view framed, std::uint32_t line, std::size_t start);
    static bool Fits(std::size_t textSize) { return textSize <= UINT32_MAX; }

private:
    friend class MemberIndex;

    struct Member {
        std::uint32_t hash;
        std::uint32_t offset;  // in the part's text, where the member starts
    };
    LargeVector<Member> members_;
    // Lines whose framed key holds "//".
    std::vector<std::uint32_t> slashedLines_;
};

class MemberIndex {
public:
    // One part of the list as the index sees it: its members and where its text starts in
    // the whole text.
    struct Part {
        const MemberBatch* batch;
        std::size_t textStart;
        std::uint32_t firstLine;
    };

    // Indexes the parts, in file order, of text (whose line i runs from lineStarts[i] to
    // lineStarts[i + 1]) on at most `threads` threads; the result is the same for any number.
    // Returns false when the text is too large to be indexed: Find must then not be used.
    // Throws LoadStopped when `stop` asks for it.
    bool Build(std::string_view text, const std::vector<std::size_t>& lineStarts,
               const std::vector<Part>& parts, std::size_t threads, const StopCheck& stop = {});

    // The built index as tables of a file, and read back from one. A read index is used only
    // once FitsText() has accepted it for its text.
    void Save(TableFileWriter& out) const;
    bool Load(TableFileReader& in);
    // Whether every place the index names lies inside a text of `textSize` bytes and `lines`
    // lines, so that a damaged file is turned away rather than read out of bounds.
    bool FitsText(std::size_t textSize, std::size_t lines) const;

    static std::uint32_t HashOf(std::string_view member);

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
    // several lines, where the rest of its lines are listed in its shard.
    struct Slot {
        std::uint32_t hash;
        std::uint32_t offset;
        std::uint32_t firstLine;
        std::uint32_t more;  // into the shard's lines, or kNone for a member of one line
    };
    // The lines after the first of a member of several lines: a chain through occurrences in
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
    // A part of the table that one thread fills alone: a member's slot and filter word are
    // always in the shard its hash picks, and a probe wraps around within it.
    struct Shard {
        std::size_t members = 0;  // distinct ones
        bool crowded = false;     // ran out of room: the table is filled again as one
        LargeVector<MoreLines> lines;
        LargeVector<Occurrence> occurrences;
    };
    struct Pending {
        std::uint32_t hash;
        std::uint32_t offset;
        std::uint32_t line;
    };

    // The most shards, up to `threads`, that each have enough slots to be worth a thread.
    std::size_t ShardsFor(std::size_t threads) const;
    void Fill(std::string_view text, const std::vector<std::size_t>& lineStarts,
              const std::vector<Part>& parts, std::size_t members, std::size_t shards,
              const StopCheck& stop);
    // Stops early, and marks the shard crowded, when it runs out of room.
    void FillShard(std::string_view text, const std::vector<std::size_t>& lineStarts,
                   const std::vector<Part>& parts, std::size_t members, std::size_t shard,
                   const StopCheck& stop);
    // False when the member is new and the shard has no room left for it.
    bool Insert(std::string_view text, Shard& shard, const Pending& member);
    static void AddLineTo(Shard& shard, Slot& slot, std::uint32_t line);

    std::size_t Home(std::uint32_t hash) const { return hash & (table_.size() - 1); }
    std::size_t ShardOfSlot(std::size_t slot) const { return slot >> shardShift_; }
    std::size_t NextSlot(std::size_t slot) const;
    const Slot* Lookup(std::string_view text, std::string_view member) const;
    std::uint32_t LineCount(const Slot& slot) const;
    bool MayHold(std::uint32_t hash) const;

    // Open addressing, at most 70 % used in every shard.
    LargeVector<Slot> table_;
    std::size_t shardShift_ = 0;  // log2 of the slots of a shard
    std::vector<Shard> shards_;
    // A filter of the members' hashes, two bits in one 64-bit word a member, one word for 16
    // slots, set from each shard once it is filled: most words of a text are in no group,
    // and the filter stays in the cache where a large table cannot, so a word the list does
    // not hold costs no memory access to the table.
    LargeVector<std::uint64_t> filter_;
    // Lines whose framed key holds "//": the lines an empty word matches, and the only ones a
    // word made of slashes alone can match.
    std::vector<std::uint32_t> slashedLines_;
};

// Where the pieces of a line start, as SplitByChar('/') cuts it: at 0 and one past every "/".
// The last start belongs to no member when the line is empty or ends with "/".
std::vector<std::size_t> PieceStarts(std::string_view line);

// A value for each line of a list, made the first time the line asks for it: a list that is
// loaded and hardly drawn from pays only for an empty slot a line. Several threads read one
// list at once; the first value made for a line is published once, and is read from then on
// without a lock (two threads that both miss make the same value, and one is dropped).
template <typename Value>
class OncePerLine {
public:
    OncePerLine() = default;
    explicit OncePerLine(std::size_t lines) : slots_(std::make_unique<Slot[]>(lines)) {}

    // The value of `line`, made by `make` when it has none yet. `make` must give the same
    // value for a line at every call.
    template <typename Make>
    const Value& Get(std::size_t line, Make&& make) const {
        std::atomic<const Value*>& slot = slots_[line].value;
        if (const Value* made = slot.load(std::memory_order_acquire)) {
            return *made;
        }
        auto mine = std::make_unique<const Value>(make());
        const Value* theirs = nullptr;
        if (slot.compare_exchange_strong(theirs, mine.get(), std::memory_order_acq_rel,
                                         std::memory_order_acquire)) {
            return *mine.release();
        }
        return *theirs;
    }

private:
    struct Slot {
        std::atomic<const Value*> value{nullptr};
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot() { delete value.load(std::memory_order_relaxed); }
    };
    std::unique_ptr<Slot[]> slots_;
};

}  // namespace pf
