#include "wordlists/MemberIndex.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/WorkerThreads.h"

namespace pf {

namespace {

// Slots stay at most 70 % used, so a probe ends after a step or two.
bool TooFull(std::size_t used, std::size_t slots) {
    return used * 10 >= slots * 7;
}

// The smallest table, and the smallest shard worth a thread of its own.
constexpr std::size_t kMinSlots = 64;
constexpr std::size_t kMinShardSlots = std::size_t{1} << 16;

// A filter word covers 16 slots (4 bits a slot), so that a shard's words are its own.
constexpr std::size_t kSlotsPerFilterWord = 16;

// The two bits of the filter for a member's hash: mixed, so that they come from all of its
// bits, not only from those that pick the slot.
std::uint64_t FilterBits(std::uint32_t hash) {
    const std::uint64_t mixed = hash * std::uint64_t{0x9E3779B97F4A7C15};
    return (std::uint64_t{1} << (mixed >> 58)) | (std::uint64_t{1} << ((mixed >> 52) & 63));
}

// Whether the member at `a` and the one at `b` of the framed text are the same: each ends at
// the "/" after it, and the text always has one there.
bool SameMember(std::string_view text, std::size_t a, std::size_t b) {
    while (text[a] == text[b]) {
        if (text[a] == '/') {
            return true;
        }
        ++a;
        ++b;
    }
    return false;
}

// Whether the member at `offset` of the framed text is `member`.
bool Holds(std::string_view text, std::uint32_t offset, std::string_view member) {
    return text.size() - offset > member.size() && text.substr(offset, member.size()) == member &&
           text[offset + member.size()] == '/';
}

}  // namespace

void MemberBatch::Reserve(std::size_t members) {
    members_.reserve(members);
}

void MemberBatch::AddLine(std::string_view framed, std::uint32_t line, std::size_t start) {
    if (framed.find("//") != std::string_view::npos) {
        slashedLines_.push_back(line);
    }
    // Every member stands between two slashes of the framed line; empty ones are found
    // through the slashed lines instead. Members are a few letters long: a plain loop finds
    // their ends faster than a search.
    std::size_t begin = 1;
    for (std::size_t stop = 1; stop < framed.size(); ++stop) {
        if (framed[stop] != '/') {
            continue;
        }
        if (stop > begin) {
            members_.push_back({MemberIndex::HashOf(framed.substr(begin, stop - begin)),
                                static_cast<std::uint32_t>(start + begin)});
        }
        begin = stop + 1;
    }
}

std::uint32_t MemberIndex::HashOf(std::string_view member) {
    // Members are a few letters long, so they are taken eight bytes at a time, each mixed in
    // by a multiply; every bit of the result depends on every byte.
    const auto mix = [](std::uint64_t x) {
        x ^= x >> 32;
        x *= 0xD6E8FEB86659FD93u;
        return x ^ (x >> 32);
    };
    std::uint64_t hash = mix(0x9E3779B97F4A7C15u + member.size());
    std::size_t at = 0;
    for (; member.size() - at >= 8; at += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, member.data() + at, sizeof eight);
        hash = mix(hash ^ eight);
    }
    std::uint64_t rest = 0;
    for (std::size_t shift = 0; at < member.size(); ++at, shift += 8) {
        rest |= std::uint64_t{static_cast<unsigned char>(member[at])} << shift;
    }
    return static_cast<std::uint32_t>(mix(hash ^ rest));
}

bool MemberIndex::Build(std::string_view text, const std::vector<std::size_t>& lineStarts,
                        const std::vector<Part>& parts, std::size_t threads,
                        const StopCheck& stop) {
    if (text.size() > UINT32_MAX || lineStarts.size() > kNone) {
        return false;
    }
    std::size_t members = 0;
    for (const Part& part : parts) {
        members += part.batch->members_.size();
        for (const std::uint32_t line : part.batch->slashedLines_) {
            slashedLines_.push_back(part.firstLine + line);
        }
    }
    // Sized once from the count of every member, repeated ones included: the table never
    // grows.
    std::size_t slots = kMinSlots;
    while (TooFull(members, slots)) {
        slots *= 2;
    }
    // Left unset here: each shard's thread clears its own part.
    table_.resize(slots);
    filter_.resize(slots / kSlotsPerFilterWord);
    const std::size_t shards = ShardsFor(threads);
    Fill(text, lineStarts, parts, members, shards, stop);
    if (std::any_of(shards_.begin(), shards_.end(),
                    [](const Shard& shard) { return shard.crowded; })) {
        // The hashes crowded one shard (a shard has only its share of the slots): the table
        // is filled again as one, where there is room for every member.
        Fill(text, lineStarts, parts, members, 1, stop);
    }
    return true;
}

void MemberIndex::Fill(std::string_view text, const std::vector<std::size_t>& lineStarts,
                       const std::vector<Part>& parts, std::size_t members, std::size_t shards,
                       const StopCheck& stop) {
    shardShift_ = static_cast<std::size_t>(__builtin_ctzll(table_.size() / shards));
    shards_.assign(shards, Shard{});
    RunOnThreads(shards, [&](std::size_t shard) {
        FillShard(text, lineStarts, parts, members, shard, stop);
    });
}

std::size_t MemberIndex::ShardsFor(std::size_t threads) const {
    std::size_t shards = 1;
    while (shards * 2 <= threads && table_.size() / (shards * 2) >= kMinShardSlots) {
        shards *= 2;
    }
    return shards;
}

void MemberIndex::FillShard(std::string_view text, const std::vector<std::size_t>& lineStarts,
                            const std::vector<Part>& parts, std::size_t members, std::size_t shard,
                            const StopCheck& stop) {
    Shard& own = shards_[shard];
    const std::size_t begin = shard << shardShift_;
    const std::size_t end = begin + (std::size_t{1} << shardShift_);
    // Cleared a piece at a time, a Stop asked in between: the first touch of a large table's
    // memory takes a while.
    constexpr std::size_t kSlotsBetweenStopChecks = std::size_t{1} << 20;
    for (std::size_t from = begin; from < end; from += kSlotsBetweenStopChecks) {
        StopIfAsked(stop);
        std::fill(table_.begin() + from,
                  table_.begin() + std::min(end, from + kSlotsBetweenStopChecks), Slot{});
    }
    std::fill(filter_.begin() + begin / kSlotsPerFilterWord,
              filter_.begin() + end / kSlotsPerFilterWord, 0);
    // Room for every member to be repeated, so that nothing grows while the list loads.
    own.lines.reserve(members);
    own.occurrences.reserve(members);
    // A list's load is spent waiting for memory: the slots of the next few members are
    // fetched while the earlier ones are inserted, in file order.
    constexpr std::size_t kAhead = 16;
    Pending ahead[kAhead];
    std::size_t first = 0;
    std::size_t waiting = 0;
    const auto insertFirst = [&] {
        const bool fits = Insert(text, own, ahead[first]);
        first = (first + 1) % kAhead;
        --waiting;
        return fits;
    };
    // A Stop is asked for after every so many members looked at.
    constexpr std::size_t kMembersBetweenStopChecks = std::size_t{1} << 16;
    std::size_t untilStopCheck = kMembersBetweenStopChecks;
    for (const Part& part : parts) {
        std::size_t line = part.firstLine;
        for (const auto& member : part.batch->members_) {
            if (--untilStopCheck == 0) {
                untilStopCheck = kMembersBetweenStopChecks;
                StopIfAsked(stop);
            }
            const std::size_t home = Home(member.hash);
            if (ShardOfSlot(home) != shard) {
                continue;
            }
            __builtin_prefetch(&table_[home], 1);
            const std::size_t offset = part.textStart + member.offset;
            while (lineStarts[line + 1] <= offset) {
                ++line;
            }
            if (waiting == kAhead && !insertFirst()) {
                own.crowded = true;
                return;
            }
            ahead[(first + waiting) % kAhead] = {member.hash, static_cast<std::uint32_t>(offset),
                                                 static_cast<std::uint32_t>(line)};
            ++waiting;
        }
    }
    while (waiting > 0) {
        if (!insertFirst()) {
            own.crowded = true;
            return;
        }
    }
    // The filter from the finished shard, front to back: its members' words are in the
    // shard, since a probe never leaves it.
    for (std::size_t i = begin; i < end; ++i) {
        if (table_[i].offset != 0) {
            filter_[Home(table_[i].hash) / kSlotsPerFilterWord] |= FilterBits(table_[i].hash);
        }
    }
}

std::size_t MemberIndex::NextSlot(std::size_t slot) const {
    const std::size_t shardMask = (std::size_t{1} << shardShift_) - 1;
    return (slot & ~shardMask) | ((slot + 1) & shardMask);
}

bool MemberIndex::Insert(std::string_view text, Shard& shard, const Pending& member) {
    const std::uint32_t hash = member.hash;
    std::size_t i = Home(hash);
    for (; table_[i].offset != 0; i = NextSlot(i)) {
        Slot& found = table_[i];
        if (found.hash == hash && SameMember(text, found.offset, member.offset)) {
            AddLineTo(shard, found, member.line);
            return true;
        }
    }
    if (TooFull(shard.members + 1, std::size_t{1} << shardShift_)) {
        return false;
    }
    ++shard.members;
    table_[i] = {hash, member.offset, member.line, kNone};
    return true;
}

void MemberIndex::AddLineTo(Shard& shard, Slot& slot, std::uint32_t line) {
    // Lines come in file order, so a member twice in one line meets its own line last.
    if (slot.more == kNone) {
        if (slot.firstLine == line) {
            return;
        }
        const auto occurrence = static_cast<std::uint32_t>(shard.occurrences.size());
        shard.occurrences.push_back({line, kNone});
        slot.more = static_cast<std::uint32_t>(shard.lines.size());
        shard.lines.push_back({occurrence, occurrence, 2});
        return;
    }
    MoreLines& more = shard.lines[slot.more];
    if (shard.occurrences[more.tail].line == line) {
        return;
    }
    const auto occurrence = static_cast<std::uint32_t>(shard.occurrences.size());
    shard.occurrences.push_back({line, kNone});
    shard.occurrences[more.tail].next = occurrence;
    more.tail = occurrence;
    ++more.count;
}

bool MemberIndex::MayHold(std::uint32_t hash) const {
    const std::uint64_t bits = FilterBits(hash);
    return (filter_[Home(hash) / kSlotsPerFilterWord] & bits) == bits;
}

const MemberIndex::Slot* MemberIndex::Lookup(std::string_view text, std::string_view member) const {
    if (table_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = HashOf(member);
    if (!MayHold(hash)) {
        return nullptr;
    }
    for (std::size_t i = Home(hash);; i = NextSlot(i)) {
        const Slot& slot = table_[i];
        if (slot.offset == 0) {
            return nullptr;
        }
        if (slot.hash == hash && Holds(text, slot.offset, member)) {
            return &slot;
        }
    }
}

std::uint32_t MemberIndex::LineCount(const Slot& slot) const {
    if (slot.more == kNone) {
        return 1;
    }
    const Shard& shard = shards_[ShardOfSlot(static_cast<std::size_t>(&slot - table_.data()))];
    return shard.lines[slot.more].count;
}

std::optional<std::uint32_t> MemberIndex::Find(std::string_view text,
                                               const std::vector<std::size_t>& lineStarts,
                                               std::string_view key) const {
    if (key.empty()) {
        if (slashedLines_.empty()) {
            return std::nullopt;
        }
        return slashedLines_.front();
    }
    if (key.find('/') == std::string_view::npos) {
        const Slot* member = Lookup(text, key);
        if (member == nullptr) {
            return std::nullopt;
        }
        return member->firstLine;
    }
    // The rarest piece that is not empty decides which lines are searched; a piece that no
    // line holds means no line matches.
    const Slot* rarest = nullptr;
    bool anyPiece = false;
    std::size_t begin = 0;
    while (begin <= key.size()) {
        std::size_t stop = key.find('/', begin);
        if (stop == std::string_view::npos) {
            stop = key.size();
        }
        if (stop > begin) {
            anyPiece = true;
            const Slot* member = Lookup(text, key.substr(begin, stop - begin));
            if (member == nullptr) {
                return std::nullopt;
            }
            if (rarest == nullptr || LineCount(*member) < LineCount(*rarest)) {
                rarest = member;
            }
        }
        begin = stop + 1;
    }
    std::string framedKey;
    framedKey.reserve(key.size() + 2);
    framedKey.push_back('/');
    framedKey.append(key);
    framedKey.push_back('/');
    const auto holds = [&](std::uint32_t line) {
        const std::string_view framed =
            text.substr(lineStarts[line], lineStarts[line + 1] - lineStarts[line]);
        return framed.find(framedKey) != std::string_view::npos;
    };
    if (!anyPiece) {
        // Slashes only: "/" + key + "/" is a run of slashes, found only where "//" is.
        for (const std::uint32_t line : slashedLines_) {
            if (holds(line)) {
                return line;
            }
        }
        return std::nullopt;
    }
    if (holds(rarest->firstLine)) {
        return rarest->firstLine;
    }
    if (rarest->more == kNone) {
        return std::nullopt;
    }
    const Shard& shard = shards_[ShardOfSlot(static_cast<std::size_t>(rarest - table_.data()))];
    for (std::uint32_t o = shard.lines[rarest->more].head; o != kNone;
         o = shard.occurrences[o].next) {
        if (holds(shard.occurrences[o].line)) {
            return shard.occurrences[o].line;
        }
    }
    return std::nullopt;
}

void MemberIndex::Save(TableFileWriter& out) const {
    out.WriteTable(table_);
    out.WriteValue(std::uint64_t{shardShift_});
    out.WriteValue(std::uint64_t{shards_.size()});
    for (const Shard& shard : shards_) {
        out.WriteValue(std::uint64_t{shard.members});
        out.WriteTable(shard.lines);
        out.WriteTable(shard.occurrences);
    }
    out.WriteTable(filter_);
    out.WriteTable(slashedLines_);
}

bool MemberIndex::Load(TableFileReader& in) {
    std::uint64_t shift = 0;
    std::uint64_t shards = 0;
    if (!in.ReadTable(table_) || !in.ReadValue(shift) || !in.ReadValue(shards) || shift > 40 ||
        shards > 1024) {
        return false;
    }
    shardShift_ = static_cast<std::size_t>(shift);
    shards_.assign(static_cast<std::size_t>(shards), Shard{});
    for (Shard& shard : shards_) {
        std::uint64_t members = 0;
        if (!in.ReadValue(members) || !in.ReadTable(shard.lines) ||
            !in.ReadTable(shard.occurrences)) {
            return false;
        }
        shard.members = static_cast<std::size_t>(members);
    }
    return in.ReadTable(filter_) && in.ReadTable(slashedLines_);
}

bool MemberIndex::FitsText(std::size_t textSize, std::size_t lines) const {
    const std::size_t slots = table_.size();
    if (slots == 0) {
        return shards_.empty() && filter_.empty() && slashedLines_.empty();
    }
    if ((slots & (slots - 1)) != 0 || slots < kMinSlots ||
        (std::size_t{1} << shardShift_) * shards_.size() != slots ||
        filter_.size() != slots / kSlotsPerFilterWord) {
        return false;
    }
    const auto lineOk = [lines](std::uint32_t line) { return line < lines; };
    if (!std::all_of(slashedLines_.begin(), slashedLines_.end(), lineOk)) {
        return false;
    }
    for (std::size_t i = 0; i < slots; ++i) {
        const Slot& slot = table_[i];
        if (slot.offset == 0) {
            continue;
        }
        const Shard& shard = shards_[ShardOfSlot(i)];
        if (slot.offset >= textSize || !lineOk(slot.firstLine) ||
            ShardOfSlot(Home(slot.hash)) != ShardOfSlot(i) ||
            (slot.more != kNone && slot.more >= shard.lines.size())) {
            return false;
        }
    }
    for (const Shard& shard : shards_) {
        const std::size_t occurrences = shard.occurrences.size();
        for (const MoreLines& more : shard.lines) {
            if (more.head >= occurrences || more.tail >= occurrences) {
                return false;
            }
        }
        for (const Occurrence& occurrence : shard.occurrences) {
            if (!lineOk(occurrence.line) ||
                (occurrence.next != kNone && occurrence.next >= occurrences)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<std::size_t> PieceStarts(std::string_view line) {
    std::vector<std::size_t> starts;
    starts.reserve(static_cast<std::size_t>(std::count(line.begin(), line.end(), '/')) + 1);
    starts.push_back(0);
    for (std::size_t slash = line.find('/'); slash != std::string_view::npos;
         slash = line.find('/', slash + 1)) {
        starts.push_back(slash + 1);
    }
    return starts;
}

}  // namespace pf
