#include "wordlists/MemberIndex.h"

#include <functional>
#include <string>

namespace pf {

namespace {

// Slots stay at most 70 % used, so a probe ends after a step or two.
bool TooFull(std::size_t used, std::size_t slots) {
    return used * 10 >= slots * 7;
}

// The filter's size for a table of `slots` slots: 4 bits a slot, so 5.7 bits or more a member.
std::size_t FilterWords(std::size_t slots) {
    return slots / 16 > 0 ? slots / 16 : 1;
}

// The word of the filter comes from a hash's low bits, the two bits in it from its high ones.
std::uint64_t FilterBits(std::uint32_t hash) {
    return (std::uint64_t{1} << ((hash >> 20) & 63)) | (std::uint64_t{1} << ((hash >> 26) & 63));
}

}  // namespace

void MemberIndex::AddToFilter(std::uint32_t hash) {
    filter_[hash & (filter_.size() - 1)] |= FilterBits(hash);
}

bool MemberIndex::MayHold(std::uint32_t hash) const {
    const std::uint64_t bits = FilterBits(hash);
    return (filter_[hash & (filter_.size() - 1)] & bits) == bits;
}

std::uint32_t MemberIndex::HashOf(std::string_view member) {
    const std::size_t h = std::hash<std::string_view>{}(member);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

void MemberIndex::Reserve(std::size_t members, std::size_t lines) {
    std::size_t slots = 64;
    while (TooFull(members, slots)) {
        slots *= 2;
    }
    if (memberCount_ == 0) {
        table_.assign(slots, Slot{});
        filter_.assign(FilterWords(slots), 0);
    }
    // Only members of several lines use these; memory reserved and never written costs
    // nothing.
    lines_.reserve(members);
    occurrences_.reserve(members);
    (void)lines;
}

bool MemberIndex::AddLine(std::string_view text, std::uint32_t line, std::size_t start,
                          std::size_t end) {
    if (end > UINT32_MAX || line == kNone) {
        return false;
    }
    const std::string_view framed = text.substr(start, end - start);
    if (framed.find("//") != std::string_view::npos) {
        slashedLines_.push_back(line);
    }
    // Every member stands between two slashes of the framed line; empty ones are found
    // through slashedLines_ instead. The slots of a few members are fetched at once: a list's
    // load is spent waiting for memory, and the waits overlap.
    struct Pending {
        std::size_t offset;
        std::string_view member;
        std::uint32_t hash;
    };
    constexpr std::size_t kBatch = 8;
    Pending batch[kBatch];
    std::size_t pending = 0;
    const auto insertBatch = [&] {
        for (std::size_t k = 0; k < pending; ++k) {
            Insert(text, line, batch[k].offset, batch[k].member, batch[k].hash);
        }
        pending = 0;
    };
    std::size_t begin = 1;
    while (begin < framed.size()) {
        const std::size_t stop = framed.find('/', begin);
        if (stop > begin) {
            const std::string_view member = framed.substr(begin, stop - begin);
            const std::uint32_t hash = HashOf(member);
            if (!table_.empty()) {
                __builtin_prefetch(&table_[hash & (table_.size() - 1)]);
                __builtin_prefetch(&filter_[hash & (filter_.size() - 1)]);
            }
            batch[pending++] = {start + begin, member, hash};
            if (pending == kBatch) {
                insertBatch();
            }
        }
        begin = stop + 1;
    }
    insertBatch();
    return true;
}

bool MemberIndex::Holds(std::string_view text, std::uint32_t offset, std::string_view member) {
    // A member ends at the "/" after it; the framed text always has one there.
    return text.size() - offset > member.size() && text.substr(offset, member.size()) == member &&
           text[offset + member.size()] == '/';
}

const MemberIndex::Slot* MemberIndex::Lookup(std::string_view text, std::string_view member) const {
    if (table_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = HashOf(member);
    if (!MayHold(hash)) {
        return nullptr;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = table_[i];
        if (slot.offset == 0) {
            return nullptr;
        }
        if (slot.hash == hash && Holds(text, slot.offset, member)) {
            return &slot;
        }
    }
}

void MemberIndex::Insert(std::string_view text, std::uint32_t line, std::size_t offset,
                         std::string_view member, std::uint32_t hash) {
    if (table_.empty() || TooFull(memberCount_ + 1, table_.size())) {
        Grow();
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = hash & mask;
    for (; table_[i].offset != 0; i = (i + 1) & mask) {
        Slot& found = table_[i];
        if (found.hash == hash && Holds(text, found.offset, member)) {
            AddLineTo(found, line);
            return;
        }
    }
    table_[i] = {hash, static_cast<std::uint32_t>(offset), line, kNone};
    ++memberCount_;
    AddToFilter(hash);
}

void MemberIndex::AddLineTo(Slot& slot, std::uint32_t line) {
    // Lines come in file order, so a member twice in one line meets its own line last.
    if (slot.more == kNone) {
        if (slot.firstLine == line) {
            return;
        }
        const auto occurrence = static_cast<std::uint32_t>(occurrences_.size());
        occurrences_.push_back({line, kNone});
        slot.more = static_cast<std::uint32_t>(lines_.size());
        lines_.push_back({occurrence, occurrence, 2});
        return;
    }
    MoreLines& more = lines_[slot.more];
    if (occurrences_[more.tail].line == line) {
        return;
    }
    const auto occurrence = static_cast<std::uint32_t>(occurrences_.size());
    occurrences_.push_back({line, kNone});
    occurrences_[more.tail].next = occurrence;
    more.tail = occurrence;
    ++more.count;
}

std::uint32_t MemberIndex::LineCount(const Slot& slot) const {
    return slot.more == kNone ? 1 : lines_[slot.more].count;
}

void MemberIndex::Grow() {
    const std::size_t slots = table_.empty() ? 64 : table_.size() * 2;
    LargeVector<Slot> old(slots, Slot{});
    old.swap(table_);
    filter_.assign(FilterWords(slots), 0);
    const std::size_t mask = slots - 1;
    for (const Slot& slot : old) {
        if (slot.offset == 0) {
            continue;
        }
        std::size_t i = slot.hash & mask;
        while (table_[i].offset != 0) {
            i = (i + 1) & mask;
        }
        table_[i] = slot;
        AddToFilter(slot.hash);
    }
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
    for (std::uint32_t o = lines_[rarest->more].head; o != kNone; o = occurrences_[o].next) {
        if (holds(occurrences_[o].line)) {
            return occurrences_[o].line;
        }
    }
    return std::nullopt;
}

}  // namespace pf
