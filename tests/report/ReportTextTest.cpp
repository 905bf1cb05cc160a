/*
 * Pins the CSV, the table and the shown form of paths character for character, with a report
 * filled in by hand so that no article files are needed.
 */
#include <gtest/gtest.h>

#include "report/ReportText.h"

namespace pf {
namespace {

// Three outputs under /out: b is a near copy of a, "say, \"hi\".txt" is empty.
UniquenessReport Fixture() {
    // closest and summary.lowest are positions in outputs, so the order a, b, empty matters: a
    // points at 1 and b at 0. The median is that of the two outputs with words, (80.456 + 12.5) /
    // 2 = 46.478.
    UniquenessReport report;
    OutputScore a;
    a.path = "/out/a.txt";
    a.words = 120;
    a.uniqueness = 80.456;
    a.closest = 1;
    a.resemblance = 66.666;
    OutputScore b;
    b.path = "/out/sub/b.txt";
    b.words = 118;
    b.uniqueness = 12.5;
    b.closest = 0;
    b.resemblance = 66.666;
    OutputScore empty;
    empty.path = "/out/say, \"hi\".txt";
    report.outputs = {a, b, empty};
    report.summary.outputs = 3;
    report.summary.median = 46.478;
    report.summary.lowest = 1;
    report.summary.alikePairs = 1;
    return report;
}

// Rows come least unique first, not in the order of outputs. Values are rounded to two decimals
// here: 80.456 gives 80.46.
TEST(ReportText, CsvQuotesFieldsAndLeavesMissingValuesEmpty) {
    EXPECT_EQ(ReportCsv(Fixture(), "/out"),
              "file,words,uniqueness,closest,resemblance\r\n"
              "sub/b.txt,118,12.50,a.txt,66.67\r\n"
              "a.txt,120,80.46,sub/b.txt,66.67\r\n"
              "\"say, \"\"hi\"\".txt\",0,,,\r\n");
}

// Percentages are cut here, not rounded as in the CSV: 66.666 shows as 66 %.
TEST(ReportText, TableInColumnsLeastUniqueFirstThenTheSummary) {
    EXPECT_EQ(ReportTable(Fixture(), "/out"),
              "Uniqueness  Words  Closest output  Alike  File\n"
              "      12 %    118  a.txt            66 %  sub/b.txt\n"
              "      80 %    120  sub/b.txt        66 %  a.txt\n"
              "     empty      0  -                   -  say, \"hi\".txt\n"
              "Uniqueness: median 46 %, lowest 12 % (b.txt), 1 pair of outputs alike\n");
}

TEST(ReportText, PathsOutsideTheFolderStayWholeAndNamesShowAsUtf8) {
    EXPECT_EQ(ShownPath("/elsewhere/x.txt", "/out"), "/elsewhere/x.txt");
    EXPECT_EQ(ShownPath("/out/caf\xE9.txt", "/out"), "caf\xC3\xA9.txt");  // a Windows-1252 name
}

}  // namespace
}  // namespace pf
