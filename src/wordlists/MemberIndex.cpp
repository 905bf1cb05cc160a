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
    if (members_.empty()) {
        table_.assign(slots, 0);
        filter_.assign(FilterWords(slots), 0);
    }
    members_.reserve(members);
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

bool MemberIndex::Holds(std::string_view text, const Member& candidate, std::uint32_t hash,
                        std::string_view member) {
    // A member ends at the "/" after it; the framed text always has one there.
    return candidate.hash == hash && text.size() - candidate.offset > member.size() &&
           text.substr(candidate.offset, member.size()) == member &&
           text[candidate.offset + member.size()] == '/';
}

const MemberIndex::Member* MemberIndex::Lookup(std::string_view text,
                                               std::string_view member) const {
    if (table_.empty()) {
        return nullptr;
    }
    const std::uint32_t hash = HashOf(member);
    if (!MayHold(hash)) {
        return nullptr;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = table_[i];
        if (slot == 0) {
            return nullptr;
        }
        if (static_cast<std::uint32_t>(slot >> 32) == hash) {
            const Member& candidate = members_[static_cast<std::uint32_t>(slot) - 1];
            if (Holds(text, candidate, hash, member)) {
                return &candidate;
            }
        }
    }
}

void MemberIndex::Insert(std::string_view text, std::uint32_t line, std::size_t offset,
                         std::string_view member, std::uint32_t hash) {
    if (table_.empty() || TooFull(members_.size() + 1, table_.size())) {
        Grow();
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = hash & mask;
    for (;; i = (i + 1) & mask) {
        const std::uint64_t slot = table_[i];
        if (slot == 0) {
            break;
        }
        if (static_cast<std::uint32_t>(slot >> 32) != hash) {
            continue;
        }
        Member& found = members_[static_cast<std::uint32_t>(slot) - 1];
        if (Holds(text, found, hash, member)) {
            // A member twice in one line is one line to search.
            if (occurrences_[found.tail].line != line) {
                occurrences_[found.tail].next = static_cast<std::uint32_t>(occurrences_.size());
                found.tail = static_cast<std::uint32_t>(occurrences_.size());
                occurrences_.push_back({line, kNone});
                ++found.count;
            }
            return;
        }
    }
    const auto occurrence = static_cast<std::uint32_t>(occurrences_.size());
    occurrences_.push_back({line, kNone});
    members_.push_back({static_cast<std::uint32_t>(offset), hash, line, occurrence, occurrence, 1});
    table_[i] = (static_cast<std::uint64_t>(hash) << 32) | members_.size();
    AddToFilter(hash);
}

void MemberIndex::Grow() {
    const std::size_t slots = table_.empty() ? 64 : table_.size() * 2;
    table_.assign(slots, 0);
    filter_.assign(FilterWords(slots), 0);
    const std::size_t mask = slots - 1;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        std::size_t i = members_[m].hash & mask;
        while (table_[i] != 0) {
            i = (i + 1) & mask;
        }
        table_[i] = (static_cast<std::uint64_t>(members_[m].hash) << 32) | (m + 1);
        AddToFilter(members_[m].hash);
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
        const Member* member = Lookup(text, key);
        if (member == nullptr) {
            return std::nullopt;
        }
        return member->firstLine;
    }
    // The rarest piece that is not empty decides which lines are searched; a piece that no
    // line holds means no line matches.
    const Member* rarest = nullptr;
    bool anyPiece = false;
    std::size_t begin = 0;
    while (begin <= key.size()) {
        std::size_t stop = key.find('/', begin);
        if (stop == std::string_view::npos) {
            stop = key.size();
        }
        if (stop > begin) {
            anyPiece = true;
            const Member* member = Lookup(text, key.substr(begin, stop - begin));
            if (member == nullptr) {
                return std::nullopt;
            }
            if (rarest == nullptr || member->count < rarest->count) {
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
    for (std::uint32_t o = rarest->head; o != kNone; o = occurrences_[o].next) {
        if (holds(occurrences_[o].line)) {
            return occurrences_[o].line;
        }
    }
    return std::nullopt;
}

}  // namespace pf
