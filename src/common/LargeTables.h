#pragma once

// Memory for the large tables that a look-up reads at random (a synonym list's index and
// text). With ordinary 4 KiB pages, a table of tens of megabytes costs a page fault for every
// page on first touch and a TLB miss on most look-ups, which is most of a large list's load
// time. Blocks of 2 MiB and more are therefore placed on 2 MiB boundaries and the kernel is
// asked to back them with huge pages (where it does not, they work as before); smaller
// blocks come from the ordinary allocator.

#include <cstddef>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace pf {

void* AllocateLargeTable(std::size_t bytes);
void FreeLargeTable(void* block, std::size_t bytes) noexcept;

template <typename T>
class LargeTableAllocator {
public:
    using value_type = T;

    LargeTableAllocator() = default;
    template <typename U>
    LargeTableAllocator(const LargeTableAllocator<U>& /*other*/) noexcept {}

    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) {
            throw std::bad_array_new_length();
        }
        return static_cast<T*>(AllocateLargeTable(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept {
        FreeLargeTable(block, count * sizeof(T));
    }

    // An element added without a value (a resize) is left as its type's default leaves it:
    // for the plain structs of a table, unset, so that the threads that fill the table each
    // set their own part of it instead of one thread writing all of it first.
    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args>
    void construct(U* place, Args&&... args) {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const LargeTableAllocator&, const LargeTableAllocator&) { return true; }
};

template <typename T>
using LargeVector = std::vector<T, LargeTableAllocator<T>>;

using LargeString = std::basic_string<char, std::char_traits<char>, LargeTableAllocator<char>>;

}  // namespace pf
