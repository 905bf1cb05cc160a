/*
 * Runs the "articles" command through RunCli and compares its exit code, JSON output and error
 * text for folders of small files.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/Cli.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

// Subfolders are searched and the extension matches in either case, while other extensions and
// names starting with a dot are left out. FirstLine skips the empty line in b.txt but keeps the
// leading spaces.
TEST(ArticlesCommandTest, ListsTheScannedRowsInOrderAsJson) {
    test::TempDir dir;
    dir.Write("b.txt", "\r\n  Second \"quoted\"\r\n");
    dir.Write("A/x.TXT", "inner");
    dir.Write("c.txt", "\xE9t\xE9");  // not UTF-8: shown as its Windows-1252 letters
    dir.Write("notes.md", "no");
    dir.Write(".hidden.txt", "no");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli({"articles", dir.path().string()}, out, err), 0) << err.str();
    const std::string base = dir.path().string();
    EXPECT_EQ(
        out.str(),
        "[{\"FileName\":\"x.TXT\",\"FirstLine\":\"inner\",\"FullPath\":\"" + base +
            "/A/x.TXT\"},"
            "{\"FileName\":\"b.txt\",\"FirstLine\":\"  Second \\\"quoted\\\"\",\"FullPath\":\"" +
            base +
            "/b.txt\"},"
            "{\"FileName\":\"c.txt\",\"FirstLine\":\"\xC3\xA9t\xC3\xA9\","
            "\"FullPath\":\"" +
            base + "/c.txt\"}]\n");
}

// An empty folder is a valid result with exit code 0. A missing folder or argument gives 2, and
// for the missing folder the message names it and standard output stays empty.
TEST(ArticlesCommandTest, AnEmptyFolderGivesAnEmptyArrayAndAMissingOneAnError) {
    test::TempDir dir;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"articles", dir.path().string()}, out, err), 0);
    EXPECT_EQ(out.str(), "[]\n");

    std::ostringstream out2;
    std::ostringstream err2;
    EXPECT_EQ(RunCli({"articles", (dir / "none").string()}, out2, err2), 2);
    EXPECT_NE(err2.str().find("none"), std::string::npos);
    EXPECT_EQ(out2.str(), "");
    EXPECT_EQ(RunCli({"articles"}, out2, err2), 2);
}

}  // namespace
}  // namespace pf::cli
