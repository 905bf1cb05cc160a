/*
 * Runs the brand command in-process and checks its exit code, its printed text and the files it
 * leaves. Each test that needs files has its own temporary folder, and several build or read
 * containers directly through the library, so the command isn't checked only against itself. The
 * expected codes are 0 for success, 1 for work that was refused or failed, and 2 for a call that
 * is wrong in itself.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "cli/Cli.h"
#include "common/AesFile.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::TempDir;

// Eleven letters: never the build's ten-letter pass phrase, and of the same strength.
constexpr const char* kOtherPassPhrase = "elevenwords";

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Puts the subcommand's name in front, so tests list only what follows it, and catches both output
// streams as strings.
CliRun Brand(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "brand");
    const int code = cli::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BrandCommand, EncryptAndDecryptRoundTripWithEitherPassPhrase) {
    TempDir dir;
    const auto plain =
        dir.Write("plain.txt", "<%%ApplicationName%%>Tool<%%/ApplicationName%%>\r\n");

    CliRun run = Brand({"encrypt", plain.string(), (dir / "built.dat").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Decrypting through the library shows which pass phrase was used when none was given; a round
    // trip through the command alone would pass with any phrase shared by both directions.
    EXPECT_EQ(DecryptContainerFile(dir / "built.dat", BrandingPassPhrase()).plain,
              ReadBytes(plain));
    run = Brand({"decrypt", (dir / "built.dat").string(), (dir / "back.txt").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "back.txt"), ReadBytes(plain));

    run = Brand(
        {"encrypt", "--pass-phrase", "otherwords", plain.string(), (dir / "own.dat").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The option follows the file names here and precedes them in the call above, so both
    // positions are covered.
    run = Brand({"decrypt", (dir / "own.dat").string(), (dir / "own.txt").string(), "--pass-phrase",
                 "otherwords"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(dir / "own.txt"), ReadBytes(plain));
}

TEST(BrandCommand, DecryptSaysWhichCheckFailedAndWritesNothing) {
    TempDir dir;
    const auto plain = dir.Write("plain.txt", "publisher ids and more publisher ids");
    ASSERT_EQ(Brand({"encrypt", plain.string(), (dir / "good.dat").string()}).exitCode, 0);
    std::string tampered = ReadBytes(dir / "good.dat");
    // One flipped bit keeps the length and still passes the pass phrase check, so the failure has
    // to come from the authentication code.
    tampered[15] ^= 0x01;
    dir.Write("tampered.dat", tampered);
    // Cut to 19 bytes, the file is reported as damaged before either of the other two checks is
    // named.
    dir.Write("short.dat", tampered.substr(0, 19));

    const struct {
        const char* container;
        std::vector<std::string> extra;
        const char* says;
    } cases[] = {
        {"good.dat", {"--pass-phrase", kOtherPassPhrase}, "pass phrase check failed"},
        {"tampered.dat", {}, "authentication code check failed"},
        {"short.dat", {}, "damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        // Written afresh for each case, so an output file that was emptied or replaced before the
        // checks had passed would show.
        dir.Write("out.txt", "kept");
        std::vector<std::string> args{"decrypt", (dir / c.container).string(),
                                      (dir / "out.txt").string()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliRun run = Brand(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(Contains(run.err, c.says)) << run.err;
        EXPECT_EQ(ReadBytes(dir / "out.txt"), "kept");
    }

    const CliRun missing =
        Brand({"decrypt", (dir / "none.dat").string(), (dir / "o.txt").string()});
    EXPECT_EQ(missing.exitCode, 2) << "a file named that is not there is a usage error";
    EXPECT_TRUE(Contains(missing.err, "none.dat")) << missing.err;
}

TEST(BrandCommand, ShowPrintsWhatTheProgramWouldShow) {
    TempDir dir;
    // The folder is still empty, so this run shows the values used when there is no branding file.
    const CliRun designed = Brand({"show", "--app-folder", dir.path().string()});
    EXPECT_EQ(designed.exitCode, 0);
    // Fragments are looked for one by one, so the test doesn't depend on the order of the fields.
    for (const char* part :
         {"\"ApplicationName\":\"\"", "\"Caption\":\"Parafold\"", "\"NewsButtonVisible\":true",
          "\"MakeMoneyCaption\":\"Make Money\"", "\"BannerVisible\":true", "\"LinksVisible\":true",
          "\"Link1Label\":\"Google\"", "\"SynonymListPath\":\"\"",
          "\"BrandingFile\":\"missing\""}) {
        EXPECT_TRUE(Contains(designed.out, part)) << part << " in " << designed.out;
    }

    // Against the run above, this file should change the caption to the application's name
    // followed by " v2.0", hide the banner and set the synonym list's path.
    EncryptToContainerFile(
        JoinLinesCrLf({TagEntry("ApplicationName", "Example Writer"),
                       TagEntry("BranderType", "Gold"), TagEntry("GoldNewsBaseURL", "http://g/"),
                       TagEntry("GoldPublID", "g7"), TagEntry("Link1", "A^http://a/"),
                       TagEntry("Link2", "B^http://b/"), TagEntry("Link3", "C^http://c/"),
                       TagEntry("SynFileName", "/lists/x.syn")}),
        dir / kBrandingFileName, BrandingPassPhrase());
    const CliRun branded = Brand({"show", "--app-folder", dir.path().string(), "--seed", "3"});
    EXPECT_EQ(branded.exitCode, 0);
    EXPECT_EQ(branded.err, "");
    for (const char* part :
         {"\"ApplicationName\":\"Example Writer\"", "\"Caption\":\"Example Writer v2.0\"",
          "\"NewsButtonVisible\":true", "\"GoldPublID\":\"g7\"", "\"BannerVisible\":false",
          "\"SynonymListPath\":\"/lists/x.syn\"", "\"BrandingFile\":\"read\""}) {
        EXPECT_TRUE(Contains(branded.out, part)) << part << " in " << branded.out;
    }
    // The seed fixes the choices: the same seed, the same links.
    EXPECT_EQ(Brand({"show", "--app-folder", dir.path().string(), "--seed", "3"}).out, branded.out);
    // Different seeds may make the same choices, so the twelve runs need only give two distinct
    // outputs between them.
    std::set<std::string> outputs;
    for (int seed = 0; seed < 12; ++seed) {
        outputs.insert(
            Brand({"show", "--app-folder", dir.path().string(), "--seed", std::to_string(seed)})
                .out);
    }
    EXPECT_GT(outputs.size(), 1u);
}

// A damaged or foreign file is a finding to show, not a failure of the command: the state goes to
// the output, the reason to the error stream, and the code stays 0. Plain text fails at the pass
// phrase check, hence the "wrong pass phrase" state.
TEST(BrandCommand, ShowExitsZeroWhateverTheFileHoldsAndSaysWhatIsWrong) {
    TempDir dir;
    dir.Write(kBrandingFileName, "not a container at all, just some text");
    const CliRun run = Brand({"show", "--app-folder", dir.path().string()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Contains(run.out, "\"BrandingFile\":\"wrong pass phrase\"")) << run.out;
    EXPECT_TRUE(Contains(run.err, "pass phrase check failed")) << run.err;

    // Wrong arguments still give 2: a seed that is no number, and a stray word.
    EXPECT_EQ(Brand({"show", "--app-folder", dir.path().string(), "--seed", "x1"}).exitCode, 2);
    EXPECT_EQ(Brand({"show", "extra"}).exitCode, 2);
}

TEST(BrandCommand, SetRecordsASingleLineValueOnlyInAGoodFile) {
    TempDir dir;
    const std::string folder = dir.path().string();
    // Without a branding file the command must fail and must not create one.
    CliRun run = Brand({"set", "LastNewsId", "31", "--app-folder", folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "no branding file")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / kBrandingFileName));

    EncryptToContainerFile(JoinLinesCrLf({TagEntry("ApplicationName", "Tool")}),
                           dir / kBrandingFileName, BrandingPassPhrase());
    run = Brand({"set", "LastNewsId", "31", "--app-folder", folder});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Reads both tags back: the new value is there and the tag that was already in the file has
    // survived the rewrite.
    EXPECT_EQ(ReadLastNewsId(dir.path()), "31");
    EXPECT_EQ(LoadBranding(dir.path()).Info.ApplicationName, "Tool");

    // A line break in the value or a space in the tag name is refused with 1, while leaving the
    // value out is a usage error with 2. None of the three may disturb the 31 recorded before.
    EXPECT_EQ(Brand({"set", "LastNewsId", "1\r\n2", "--app-folder", folder}).exitCode, 1);
    EXPECT_EQ(Brand({"set", "Last News", "1", "--app-folder", folder}).exitCode, 1);
    EXPECT_EQ(Brand({"set", "LastNewsId", "--app-folder", folder}).exitCode, 2);
    EXPECT_EQ(ReadLastNewsId(dir.path()), "31");

    std::string tampered = ReadBytes(dir / kBrandingFileName);
    // The file must be authenticated before it is changed. Otherwise encrypting it again would
    // give the altered content a valid code, so the bytes are compared to show that nothing was
    // rewritten.
    tampered[12] ^= 0x04;
    dir.Write(kBrandingFileName, tampered);
    run = Brand({"set", "LastNewsId", "32", "--app-folder", folder});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.err, "authentication code check failed")) << run.err;
    EXPECT_EQ(ReadBytes(dir / kBrandingFileName), tampered);
}

// Goes from no subcommand and an unknown one to a missing file name, an option without its value
// and a pass phrase that is too long at 129 characters.
TEST(BrandCommand, BadUsageExitsTwo) {
    EXPECT_EQ(Brand({}).exitCode, 2);
    EXPECT_EQ(Brand({"paint"}).exitCode, 2);
    EXPECT_EQ(Brand({"encrypt", "only-one"}).exitCode, 2);
    EXPECT_EQ(Brand({"decrypt", "a", "b", "--pass-phrase"}).exitCode, 2);
    EXPECT_EQ(Brand({"encrypt", "a", "b", "--pass-phrase", std::string(129, 'p')}).exitCode, 2);
}

}  // namespace
}  // namespace pf
