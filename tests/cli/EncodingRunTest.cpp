#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CliTestSupport.h"
#include "common/Encoding.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

using test::ReadBytes;
using test::TempDir;

enum class FileForm { Utf8, Utf8WithMark, Utf16Le, Utf16Be, Windows1252 };

// The text (UTF-8, letters of the Basic Multilingual Plane) as a file of the form holds it,
// written out here byte by byte rather than by the program's own converters.
std::string InForm(const std::string& utf8, FileForm form) {
    const std::u32string letters = DecodeText(utf8, TextEncoding::Utf8);
    std::string bytes;
    switch (form) {
        case FileForm::Utf8:
            return utf8;
        case FileForm::Utf8WithMark:
            return "\xEF\xBB\xBF" + utf8;
        case FileForm::Windows1252:
            return *EncodeText(letters, TextEncoding::Windows1252);
        case FileForm::Utf16Le:
        case FileForm::Utf16Be: {
            const bool little = form == FileForm::Utf16Le;
            bytes = little ? "\xFF\xFE" : "\xFE\xFF";
            for (const char32_t c : letters) {
                const char low = static_cast<char>(c & 0xFF);
                const char high = static_cast<char>((c >> 8) & 0xFF);
                bytes += little ? low : high;
                bytes += little ? high : low;
            }
            return bytes;
        }
    }
    return bytes;
}

struct EncodingCase {
    const char* name;
    FileForm article;
    FileForm lists;  // the synonym list, the keywords to ignore and the settings file
    FileForm header;
};

void PrintTo(const EncodingCase& c, std::ostream* out) {
    *out << c.name;
}

class EncodingRun : public ::testing::TestWithParam<EncodingCase> {};

// A real run of every file in its form: the list replaces "big" (its draw may keep a word as
// it is, so "big" and "large" both may stand at each place), the keywords keep "keep" from
// the list's "retain", the header goes above the article, and the copy comes out in the
// article's own form, every byte of it.
TEST_P(EncodingRun, EveryFileIsReadAsTextAndTheCopyWrittenInTheArticlesForm) {
    const EncodingCase& c = GetParam();
    constexpr int kCopies = 10;
    TempDir dir;
    std::filesystem::create_directories(dir / "out");
    std::filesystem::create_directories(dir / "app");
    dir.Write("in/a.txt", InForm("Café big keep big keep big\r\n", c.article));
    const auto list = dir.Write("big.syn", InForm("big/large\r\nkeep/retain\r\n", c.lists));
    const auto ignore = dir.Write("ignore.dat", InForm("keep\r\n", c.lists));
    const auto header = dir.Write("header.txt", InForm("Header é\r\n", c.header));
    const auto settings =
        dir.Write("job.set", InForm(FileWith({{"InputFolder", (dir / "in").string()},
                                              {"OutputFolder", (dir / "out").string()},
                                              {"Synonym", "-1"},
                                              {"SynonymList", list.string()},
                                              {"Perc5", "-1"},
                                              {"Copies", std::to_string(kCopies)},
                                              {"Insert", "-1"},
                                              {"InsertHeader", "-1"}}),
                                    c.lists));
    const Result run =
        RunCliWith({"run", settings.string(), "--ignore", ignore.string(), "--insert-header",
                    header.string(), "--seed", "7", "--app-folder", (dir / "app").string()});
    EXPECT_EQ(run.exit, 0) << run.out << run.err;
    std::set<std::string> versions;
    for (const char* first : {"big", "large"}) {
        for (const char* second : {"big", "large"}) {
            for (const char* third : {"big", "large"}) {
                versions.insert(InForm(std::string("Header é\r\nCafé ") + first + " keep " +
                                           second + " keep " + third + "\r\n",
                                       c.article));
            }
        }
    }
    // Ten copies: a "keep" the keywords did not hold would become "retain" in some, and the
    // list's "large" comes in some.
    const std::string unchanged = InForm("Header é\r\nCafé big keep big keep big\r\n", c.article);
    bool replaced = false;
    for (int n = 1; n <= kCopies; ++n) {
        const std::string copy = ReadBytes(dir / ("out/a copy " + std::to_string(n) + ".txt"));
        EXPECT_EQ(versions.count(copy), 1u) << copy;
        replaced |= copy != unchanged && versions.count(copy) == 1;
    }
    EXPECT_TRUE(replaced);
}

using Form = FileForm;
INSTANTIATE_TEST_SUITE_P(
    Forms, EncodingRun,
    ::testing::Values(EncodingCase{"UTF-8", Form::Utf8, Form::Utf8, Form::Utf8},
                      EncodingCase{"UTF-8 with a mark", Form::Utf8WithMark, Form::Utf8WithMark,
                                   Form::Utf8WithMark},
                      EncodingCase{"UTF-16 LE", Form::Utf16Le, Form::Utf16Le, Form::Utf16Le},
                      EncodingCase{"UTF-16 BE", Form::Utf16Be, Form::Utf16Be, Form::Utf16Be},
                      EncodingCase{"Windows-1252", Form::Windows1252, Form::Windows1252,
                                   Form::Windows1252},
                      EncodingCase{"a UTF-16 header in a UTF-8 article", Form::Utf8, Form::Utf16Le,
                                   Form::Utf16Le},
                      EncodingCase{"a UTF-16 header in a Windows-1252 article", Form::Windows1252,
                                   Form::Utf16Be, Form::Utf16Be},
                      EncodingCase{"a Windows-1252 header in a UTF-16 article", Form::Utf16Le,
                                   Form::Windows1252, Form::Windows1252}));

// A swap writes its articles as its sources are written when they all agree, and in plain
// UTF-8 when they do not: no mark ever stands inside an article.
TEST(EncodingSwap, ArticlesTakeTheSourcesFormOrPlainUtf8) {
    for (const FileForm other : {FileForm::Utf16Le, FileForm::Utf8}) {
        TempDir dir;
        std::filesystem::create_directories(dir / "out");
        std::filesystem::create_directories(dir / "app");
        dir.Write("in/a.txt", InForm("Un caf\xC3\xA9.\r\n\r\nDeux.\r\n", FileForm::Utf16Le));
        dir.Write("in/b.txt", InForm("Trois.\r\n\r\nQuatre.\r\n", other));
        const Result run =
            RunCliWith({"run", "--input", (dir / "in").string(), "--output", (dir / "out").string(),
                        "--swap", "3:4", "--keyword", "k", "--app-folder", (dir / "app").string()});
        ASSERT_EQ(run.exit, 0) << run.out << run.err;
        for (const char* name : {"k1.txt", "k2.txt", "k3.txt"}) {
            const std::string bytes = ReadBytes(dir / "out" / name);
            std::string text = bytes;
            if (other == FileForm::Utf16Le) {
                ASSERT_TRUE(bytes.starts_with("\xFF\xFE")) << name;
                text.clear();
                for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
                    ASSERT_EQ(bytes[i + 1], '\0') << name;  // every letter here is below U+0100
                    AppendUtf8(text, static_cast<unsigned char>(bytes[i]));
                }
            }
            EXPECT_TRUE(IsValidUtf8(text)) << name;
            EXPECT_EQ(text.find("\xFF\xFE"), std::string::npos) << name;
            for (const char* paragraph : {"Un caf\xC3\xA9.", "Deux.", "Trois.", "Quatre."}) {
                EXPECT_NE(text.find(paragraph), std::string::npos) << name << paragraph;
            }
        }
    }
}

}  // namespace
}  // namespace pf::cli
