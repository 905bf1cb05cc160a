/*
 * Keeps a set of 64-bit hashes in a table with linear probing. Insert grows the table before it
 * can become more than half full, and SlotOf relies on this: an empty slot is what ends the search
 * for an absent hash. Nothing is ever removed, so no probe chain gets broken.
 */
#include "report/ShingleHashSet.h"

namespace pf {

std::size_t ShingleHashSet::SlotOf(std::uint64_t key) const {
    // The hashes are already well mixed: their low bits index the table.
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = static_cast<std::size_t>(key) & mask;
    while (slots_[slot] != 0 && slots_[slot] != key) {
        slot = (slot + 1) & mask;
    }
    return slot;
}

void ShingleHashSet::Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    // The size stays a power of two, which the mask in SlotOf needs; doubling changes the mask, so
    // each hash is placed anew.
    slots_.assign(old.empty() ? 1024 : old.size() * 2, 0);
    for (const std::uint64_t key : old) {
        if (key != 0) {
            slots_[SlotOf(key)] = key;
        }
    }
}

void ShingleHashSet::Insert(std::uint64_t hash) {
    if (hash == 0) {
        count_ += hasZero_ ? 0 : 1;
        hasZero_ = true;
        return;
    }
    // Also true for the initial table without slots. With 1024 slots, the 513th hash makes it
    // grow.
    if ((count_ + 1) * 2 > slots_.size()) {
        Grow();
    }
    const std::size_t slot = SlotOf(hash);
    if (slots_[slot] == 0) {
        slots_[slot] = hash;
        ++count_;
    }
}

bool ShingleHashSet::Contains(std::uint64_t hash) const {
    if (hash == 0) {
        return hasZero_;
    }
    return !slots_.empty() && slots_[SlotOf(hash)] == hash;
}

}  // namespace pf
