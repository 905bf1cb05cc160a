#include <gtest/gtest.h>

#include <cstdint>

#include "common/LargeTables.h"

namespace pf {
namespace {

// Below and beyond the size from which blocks are placed for huge pages: the contents must
// survive every growth either way, and a large block starts on a 2 MiB boundary.
TEST(LargeTablesTest, VectorsAndStringsKeepTheirContentsAcrossTheHugePageSize) {
    LargeVector<std::uint64_t> table;
    for (std::uint64_t i = 0; i < 600000; ++i) {  // 4.8 MB: several small blocks, then large
        table.push_back(i * 3);
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % (std::uintptr_t{2} << 20), 0u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        ASSERT_EQ(table[i], i * 3) << "at " << i;
    }

    LargeString text;
    for (int i = 0; i < 300000; ++i) {
        text.append("/abc/");
    }
    EXPECT_EQ(text.size(), 1500000u);
    text.append(text);  // 3 MB, a large block
    EXPECT_EQ(text.substr(2999995), "/abc/");
    table.clear();
    table.shrink_to_fit();
    EXPECT_EQ(table.capacity(), 0u);
}

}  // namespace
}  // namespace pf
