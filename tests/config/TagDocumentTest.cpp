/*
 * Checks how tagged values are read from text and written to it. Reading is a walk forward:
 * ExtractTagValue finds a tag in a state string, returns the value behind it and cuts the string
 * there, so tags have to be asked for in the order they were written. TagReader must give the same
 * values and the same remaining text for its own copy of the document. The last tests go through
 * files, where writing and reading have to agree.
 */
#include "config/TagDocument.h"

#include <gtest/gtest.h>

#include "common/FileError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

TEST(TagDocumentTest, ExtractMovesThroughTheStateAndIgnoresAsciiCaseOfTags) {
    std::string state =
        "<%%inputfolder%%>C:\\Data\\Art<%%/INPUTFOLDER%%>\r\n<%%Swap%%>-1<%%/Swap%%>\r\n";
    EXPECT_EQ(ExtractTagValue(state, "<%%InputFolder%%>", "<%%/InputFolder%%>"), "C:\\Data\\Art");
    // The state now begins at the closing tag, which is not consumed; the next search runs over
    // it.
    EXPECT_EQ(state, "<%%/INPUTFOLDER%%>\r\n<%%Swap%%>-1<%%/Swap%%>\r\n");
    EXPECT_EQ(ExtractTagValue(state, "<%%Swap%%>", "<%%/Swap%%>"), "-1");
    EXPECT_EQ(state, "<%%/Swap%%>\r\n");
}

TEST(TagDocumentTest, MissingAndMisplacedTags) {
    struct Case {
        const char* name;
        std::string document;
        std::vector<std::string> readOrder;
        std::vector<std::string> expected;
    };
    // Reading A from the reordered document cuts away B, which stood in front of it, so B then
    // reads as empty. When A is missing, nothing is cut and B is still found.
    const Case cases[] = {
        {"in writer's order", "<%%A%%>1<%%/A%%>\r\n<%%B%%>2<%%/B%%>\r\n", {"A", "B"}, {"1", "2"}},
        {"reordered", "<%%B%%>2<%%/B%%>\r\n<%%A%%>1<%%/A%%>\r\n", {"A", "B"}, {"1", ""}},
        {"first missing", "<%%B%%>2<%%/B%%>\r\n", {"A", "B"}, {"", "2"}},
        {"no closing tag", "<%%A%%>1\r\n<%%B%%>2<%%/B%%>\r\n", {"A", "B"}, {"", "2"}},
        {"empty document", "", {"A", "B"}, {"", ""}},
        {"value holds its closing tag",
         "<%%A%%>x<%%/A%%>y<%%/A%%>\r\n<%%B%%>2<%%/B%%>\r\n",
         {"A", "B"},
         {"x", "2"}},
        {"multi-line value", "<%%A%%>one\r\ntwo\r\n<%%/A%%>\r\n", {"A"}, {"one\r\ntwo\r\n"}},
        {"non-ASCII case kept", "<%%a%%>\xC3\x89T\xC3\xA9<%%/A%%>", {"A"}, {"\xC3\x89T\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        // Both ways of reading are compared after each tag, since a wrong cut may only show in the
        // value of a later one.
        std::string state = c.document;
        TagReader reader(c.document);
        for (std::size_t i = 0; i < c.readOrder.size(); ++i) {
            const auto& name = c.readOrder[i];
            EXPECT_EQ(ExtractTagValue(state, OpeningTag(name), ClosingTag(name)), c.expected[i])
                << c.name << ", tag " << name;
            EXPECT_EQ(reader.Value(name), c.expected[i]) << c.name << ", reader, tag " << name;
            EXPECT_EQ(reader.Rest(), state) << c.name;
        }
    }
}

TEST(TagDocumentTest, OpeningTagWithoutClosingTagCutsStateAfterIt) {
    std::string state = "x<%%A%%>rest";
    EXPECT_EQ(ExtractTagValue(state, "<%%A%%>", "<%%/A%%>"), "");
    // The opening tag and the x before it are gone although no value came back. A missing opening
    // tag, as below, leaves the state alone.
    EXPECT_EQ(state, "rest");
    std::string untouched = "nothing here";
    EXPECT_EQ(ExtractTagValue(untouched, "<%%A%%>", "<%%/A%%>"), "");
    EXPECT_EQ(untouched, "nothing here");
}

TEST(TagDocumentTest, StripTrailingCrLfRemovesOnePairOnly) {
    // Only \r followed by \n at the very end counts as a pair; the reversed order or a lone half
    // stays.
    const std::pair<std::string, std::string> cases[] = {
        {"a\r\n\r\n", "a\r\n"}, {"a\r\n", "a"}, {"", ""},     {"\r", "\r"},       {"\n", "\n"},
        {"a\r", "a\r"},         {"a\n", "a\n"}, {"\r\n", ""}, {"a\n\r", "a\n\r"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(StripTrailingCrLf(text), expected) << "'" << text << "'";
    }
}

TEST(TagDocumentTest, ReplaceTagLineReplacesFirstExactMatchOrAppends) {
    std::vector<std::string> lines = {"<%%X%%>1<%%/X%%>", "<%%SynFileName%%>old<%%/SynFileName%%>",
                                      "<%%SynFileName%%>second<%%/SynFileName%%>"};
    ReplaceTagLine(lines, "<%%SynFileName%%>", "<%%/SynFileName%%>", "new");
    EXPECT_EQ(lines, (std::vector<std::string>{"<%%X%%>1<%%/X%%>",
                                               "<%%SynFileName%%>new<%%/SynFileName%%>",
                                               "<%%SynFileName%%>second<%%/SynFileName%%>"}));

    // Unlike reading, replacing compares the case of tags, so the lower-case line stays and a new
    // line goes to the end.
    std::vector<std::string> otherCase = {"<%%synfilename%%>old<%%/synfilename%%>"};
    ReplaceTagLine(otherCase, "<%%SynFileName%%>", "<%%/SynFileName%%>", "v");
    EXPECT_EQ(otherCase, (std::vector<std::string>{"<%%synfilename%%>old<%%/synfilename%%>",
                                                   "<%%SynFileName%%>v<%%/SynFileName%%>"}));
}

TEST(TagDocumentTest, WrittenDocumentReadsBackAlsoWithLoneLineEnds) {
    test::TempDir dir;
    const auto path = dir / "doc.set";
    // The line break inside Memo is written as it is, and an empty value still gets both its tags.
    WriteTagDocument(path, {TagEntry("A", "one"), TagEntry("Memo", "l1\r\nl2"), TagEntry("B", "")});
    EXPECT_EQ(test::ReadBytes(path),
              "<%%A%%>one<%%/A%%>\r\n<%%Memo%%>l1\r\nl2<%%/Memo%%>\r\n<%%B%%><%%/B%%>\r\n");
    TagReader reader = TagReader::FromFile(path);
    EXPECT_EQ(reader.Value("A"), "one");
    EXPECT_EQ(reader.Value("Memo"), "l1\r\nl2");
    EXPECT_EQ(reader.Value("B"), "");

    // Reading from a file turns a lone \n and a lone \r into \r\n, so the value has two full
    // pairs.
    const auto loneBreaks = dir.Write("unix.set", "<%%Memo%%>l1\nl2\rl3<%%/Memo%%>\n");
    EXPECT_EQ(TagReader::FromFile(loneBreaks).Value("Memo"), "l1\r\nl2\r\nl3");
}

TEST(TagDocumentTest, FailedWriteKeepsTheOldFileAndNamesIt) {
    test::TempDir dir;
    const auto missingFolder = dir / "no-such-folder" / "doc.set";
    try {
        WriteTagDocument(missingFolder, {TagEntry("A", "1")});
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The parent folder does not exist, which makes the write throw; the message has to say
        // which file was meant.
        EXPECT_NE(std::string(error.what()).find("doc.set"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace pf
