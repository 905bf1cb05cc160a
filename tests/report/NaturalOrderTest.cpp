// Names with numbers in the order a person expects, and the report's outputs that tie.

#include "report/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "report/ReportRows.h"
#include "report/UniquenessReport.h"

namespace pf {
namespace {

// Checks the natural order of names on its own and then where the report relies on it. A table of
// pairs fixes which name comes first, a second test fixes when two names count as equal, and the
// last builds a small report whose tied scores and file column must both follow that order.
struct OrderCase {
    const char* first;
    const char* second;
};

class NaturalOrderTable : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked, since a sort needs the sign to flip when the arguments swap.
TEST_P(NaturalOrderTable, TheFirstComesFirst) {
    const OrderCase& c = GetParam();
    EXPECT_LT(CompareNaturally(c.first, c.second), 0) << c.first << " / " << c.second;
    EXPECT_GT(CompareNaturally(c.second, c.first), 0) << c.second << " / " << c.first;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NaturalOrderTable,
    ::testing::Values(OrderCase{"dogs copy 2.txt", "dogs copy 10.txt"},
                      OrderCase{"dogs copy 10.txt", "dogs copy 100.txt"},
                      OrderCase{"dogs copy 999.txt", "dogs copy 1000.txt"},
                      OrderCase{"dogs9.txt", "dogs10.txt"},
                      OrderCase{"dogs copy 2.txt", "dogs2 copy 1.txt"},
                      OrderCase{"a2b9c.txt", "a2b10.txt"},      // 9 before 10, whatever follows
                      OrderCase{"copy 1.txt", "copy 01.txt"},   // equal values: fewer zeros first
                      OrderCase{"Dogs.txt", "dogs.txt"},        // equal but for case: capital first
                      OrderCase{"cats.txt", "Dogs.txt"},        // otherwise case does not count
                      OrderCase{"out/a/z.txt", "out/a-b.txt"},  // folder by folder
                      OrderCase{"copy", "copy 1"},
                      OrderCase{"18446744073709551615", "18446744073709551616"}));  // no overflow

TEST(NaturalOrder, OnlyTheSameBytesCompareEqual) {
    EXPECT_EQ(CompareNaturally("dogs copy 10.txt", "dogs copy 10.txt"), 0);
    EXPECT_EQ(CompareNaturally("", ""), 0);
    // Equal in value but not in spelling: a zero here would leave the order of two different names
    // open.
    EXPECT_NE(CompareNaturally("copy 010", "copy 10"), 0);
}

TEST(NaturalOrder, OutputsOfOneUniquenessAndTheTablesFileColumn) {
    UniquenessReport report;
    for (const char* name : {"dogs copy 10.txt", "dogs copy 2.txt", "dogs copy 1.txt",
                             "dogs copy 100.txt", "cats copy 3.txt"}) {
        OutputScore score;
        score.path = std::string("/out/") + name;
        // An output without words would sort last whatever its score.
        score.words = 10;
        score.uniqueness = 40;
        report.outputs.push_back(score);
    }
    // The cats file is first by name, so a higher score sends it last and tells the two orders
    // apart.
    report.outputs[4].uniqueness = 90;
    const std::vector<std::size_t> byUniqueness = OrderByUniqueness(report);
    // Indexes into outputs, not ranks: copies 1, 2, 10 and 100 tie at 40, giving 2, 1, 0, 3.
    EXPECT_EQ(byUniqueness, (std::vector<std::size_t>{2, 1, 0, 3, 4}));

    const ReportRows rows(std::make_shared<const UniquenessReport>(report), "/out");
    EXPECT_EQ(rows.Order(ReportColumn::File), (std::vector<std::uint32_t>{4, 2, 1, 0, 3}));
    EXPECT_EQ(rows.Order(ReportColumn::Uniqueness), (std::vector<std::uint32_t>{2, 1, 0, 3, 4}));
    // The argument is an output's index, and the name comes back without the /out folder.
    EXPECT_EQ(rows.Shown(3), "dogs copy 100.txt");
}

}  // namespace
}  // namespace pf
