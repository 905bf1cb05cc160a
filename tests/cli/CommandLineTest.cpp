// What every command shares: its --help, its usage errors and the JSON it writes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CliTestSupport.h"
#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "cli/Command.h"
#include "common/AesFile.h"
#include "common/Encoding.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

using Args = std::vector<std::string>;

// An empty `part` is found at position 0, so an empty expectation would hold for any text.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Names a table row in failure output. The space goes in only once the text holds something, so
// {"run", "a.set"} gives "run a.set" with no leading space. An empty argument after others shows
// only as a trailing or doubled space.
std::string Joined(const Args& args) {
    std::string text;
    for (const auto& arg : args) {
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// The three spellings of a help request are tied together: --help is checked against the table,
// then -h and the leading word "help" must print exactly what --help printed. A new subcommand
// needs its own row here, because the table is written by hand.
TEST(CommandHelp, EveryCommandAndSubcommandPrintsItsOwnUsage) {
    const struct {
        Args command;
        std::string usage;   // the usage line, without the program's name
        std::string option;  // an argument or option the help must explain
    } cases[] = {
        {{"articles"}, "articles [OPTIONS] FOLDER", "FOLDER"},
        {{"run"}, "run [OPTIONS] [FILE]", "--synonym-source"},
        {{"settings"}, "settings [OPTIONS] SUBCOMMAND", "show"},
        {{"settings", "show"}, "settings show [OPTIONS] FILE", "--app-folder"},
        {{"settings", "new"}, "settings new [OPTIONS] FILE", "--insert-header"},
        {{"brand"}, "brand [OPTIONS] SUBCOMMAND", "decrypt"},
        {{"brand", "encrypt"}, "brand encrypt [OPTIONS] PLAIN CONTAINER", "--pass-phrase"},
        {{"brand", "decrypt"}, "brand decrypt [OPTIONS] CONTAINER PLAIN", "--pass-phrase"},
        {{"brand", "show"}, "brand show [OPTIONS]", "--seed"},
        {{"brand", "set"}, "brand set [OPTIONS] TAG VALUE", "--app-folder"},
        {{"news"}, "news [OPTIONS] SUBCOMMAND", "latest"},
        {{"news", "list"}, "news list [OPTIONS]", "--app-folder"},
        {{"news", "latest"}, "news latest [OPTIONS]", "--app-folder"},
        {{"news", "show"}, "news show [OPTIONS] ID", "ID"},
        {{"update"}, "update [OPTIONS] SUBCOMMAND", "check"},
        {{"update", "check"}, "update check [OPTIONS]", "--base-url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.command));
        Args args = c.command;
        args.emplace_back("--help");
        const Result help = RunCliWith(args);
        EXPECT_EQ(help.exit, 0);
        EXPECT_EQ(help.err, "");
        // The program's name before the usage and the line feed after it pin down the whole line,
        // so an extra word at its end fails the test.
        EXPECT_TRUE(Contains(help.out, "Usage: parafold-cli " + c.usage + "\n")) << help.out;
        EXPECT_TRUE(Contains(help.out, c.option)) << help.out;

        // -h and "help COMMAND" are the same request.
        args.back() = "-h";
        // Only the last word was replaced, so {"brand", "show", "--help"} has become {"brand",
        // "show", "-h"}.
        EXPECT_EQ(RunCliWith(args).out, help.out);
        Args spelled = c.command;
        // The word goes in front of the whole command path: {"brand", "set"} is asked for as "help
        // brand set".
        spelled.insert(spelled.begin(), "help");
        EXPECT_EQ(RunCliWith(spelled).out, help.out);
    }
}

// The names come from RegisteredCommands, so a newly registered command is checked here without a
// change to the test.
TEST(CommandHelp, EveryRegisteredCommandIsListedAndAnswersHelp) {
    const Result overview = RunCliWith({"--help"});
    EXPECT_EQ(overview.exit, 0);
    EXPECT_TRUE(Contains(overview.out, "Usage: parafold-cli [OPTIONS] COMMAND\n")) << overview.out;
    // With no commands registered the loop below would pass without checking anything.
    ASSERT_FALSE(RegisteredCommands().empty());
    for (const CommandInfo& command : RegisteredCommands()) {
        SCOPED_TRACE(command.name);
        // The two spaces before the name and the one after it keep a short name from matching
        // inside a longer word of the overview.
        EXPECT_TRUE(Contains(overview.out, "  " + command.name + " ")) << overview.out;
        const Result help = RunCliWith({command.name, "--help"});
        EXPECT_EQ(help.exit, 0);
        EXPECT_TRUE(Contains(help.out, "Usage: parafold-cli " + command.name + " "));
    }

    // Without a command: the overview on stderr, as a usage error.
    const Result bare = RunCliWith({});
    EXPECT_EQ(bare.exit, 2);
    EXPECT_EQ(bare.out, "");
    // The texts are compared whole, so the overview must read the same whether it was asked for or
    // is printed as an error. Only the stream and the exit code differ.
    EXPECT_EQ(bare.err, overview.out);

    const Result version = RunCliWith({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, "parafold-cli 2.0\n");
}

// The number rows sit just past a limit: 18446744073709551616 is 2^64, one more than 64 unsigned
// bits hold, and 129 letters are one more than the pass phrase may have. The usage line belongs to
// the deepest command the words name: "news --when list" gets the usage of "news list", while
// "settings --verbose" names no subcommand and gets that of "settings".
TEST(CommandUsage, ErrorsExitTwoAndNameTheOptionOrWord) {
    const struct {
        Args args;
        std::string names;  // what the message must name
        std::string usage;  // the usage line printed after it
    } cases[] = {
        {{"run", "a.set", "--fast"}, "--fast", "run [OPTIONS] [FILE]"},
        {{"run"}, "give a settings file FILE, or --input DIR", "run [OPTIONS] [FILE]"},
        {{"run", "a.set", "--app-folder", ""}, "--app-folder", "run [OPTIONS] [FILE]"},
        {{"articles", "a", "b"}, "not expected: b", "articles [OPTIONS] FOLDER"},
        {{"brand", "decrypt", "a", "b", "--pass-phrase"},
         "--pass-phrase",
         "brand decrypt [OPTIONS] CONTAINER PLAIN"},
        {{"brand", "encrypt", "a", "b", "--pass-phrase", std::string(129, 'p')},
         "--pass-phrase: the pass phrase may be at most 128 bytes long",
         "brand encrypt [OPTIONS] PLAIN CONTAINER"},
        {{"brand", "show", "--seed", "x1"}, "--seed", "brand show [OPTIONS]"},
        {{"brand", "show", "--seed", "-1"}, "--seed", "brand show [OPTIONS]"},
        {{"brand", "show", "--seed", "18446744073709551616"}, "--seed", "brand show [OPTIONS]"},
        {{"brand", "set", "LastNewsId"}, "VALUE is required", "brand set [OPTIONS] TAG VALUE"},
        {{"brand"}, "missing subcommand", "brand [OPTIONS] SUBCOMMAND"},
        {{"brand", "paint"}, "unknown subcommand 'paint'", "brand [OPTIONS] SUBCOMMAND"},
        // One subcommand a command: a second one is an extra word, never run as well.
        {{"brand", "show", "set"}, "not expected: set", "brand show [OPTIONS]"},
        {{"settings", "show", "a.set", "show"},
         "not expected: show",
         "settings show [OPTIONS] FILE"},
        {{"news", "show"}, "ID is required", "news show [OPTIONS] ID"},
        {{"news", "--when", "list"}, "--when", "news list [OPTIONS]"},
        {{"settings", "--verbose"}, "--verbose", "settings [OPTIONS] SUBCOMMAND"},
        {{"update", "check", "--base-url"}, "--base-url", "update check [OPTIONS]"},
        {{"frobnicate"}, "unknown command 'frobnicate'", "[OPTIONS] COMMAND"},
        {{"--bogus"}, "--bogus", "[OPTIONS] COMMAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Result result = RunCliWith(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_EQ(result.out, "");
        // Exit code 2 alone would not do: a settings file that does not load also ends with 2, and
        // a.set is not created here. The named word and the usage line show that the arguments
        // themselves were refused.
        EXPECT_TRUE(Contains(result.err, c.names)) << result.err;
        EXPECT_TRUE(Contains(result.err, "Usage: parafold-cli " + c.usage + "\n")) << result.err;
    }
}

// "show" is also a subcommand of brand, while "run" and "settings" are commands of their own.
// After "brand set LastNewsId" each of them must be taken as the VALUE.
TEST(CommandUsage, AnArgumentSpelledLikeACommandIsStillAnArgument) {
    test::TempDir dir;
    // The command gets a branding container to change, encrypted with the program's own pass
    // phrase. It is written without LastNewsId, so the first pass sets a tag that was not there
    // and the later passes change it.
    EncryptToContainerFile(JoinLinesCrLf({TagEntry("ApplicationName", "Tool")}),
                           dir / kBrandingFileName, BrandingPassPhrase());
    for (const std::string value : {"show", "run", "settings"}) {
        const Result result =
            RunCliWith({"brand", "set", "LastNewsId", value, "--app-folder", dir.path().string()});
        EXPECT_EQ(result.exit, 0) << result.err;
        EXPECT_EQ(ReadLastNewsId(dir.path()), value);
    }
}

// Each line travels from a file through the JSON output and back through a parser. The parser
// undoes JSON escapes, so the tab and the other control characters are compared as characters and
// not as their escaped spelling.
TEST(CommandJson, BytesThatAreNotUtf8AreShownAsTheProgramShowsThem) {
    const std::string lines[] = {
        "caf\xE9",                    // a Windows-1252 letter
        "cut \xC3",                   // a sequence cut short
        "\xED\xA0\x80 surrogate",     // an encoded surrogate
        "\xF4\x90\x80\x80 beyond",    // above U+10FFFF
        "\xC0\xAF overlong",          // an overlong slash
        "\xFF\xFE\x80",               // bytes that start nothing
        "tab\there\x01\x1F\x7F-end",  // control characters inside a line
        "\xE2\x82\xAC valid",         // valid UTF-8 passes through
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // A fresh folder for each line keeps the list at one article, which is what makes json[0]
        // the right entry.
        test::TempDir dir;
        dir.Write("a.txt", line + "\r\nsecond\r\n");
        const Result result = RunCliWith({"articles", dir.path().string()});
        // An assertion and not an expectation: after a failed call there may be no JSON to parse,
        // and the parser would throw.
        ASSERT_EQ(result.exit, 0) << result.err;
        // The parser refuses strings that are not valid UTF-8.
        const auto json = nlohmann::ordered_json::parse(result.out);
        ASSERT_EQ(json.size(), 1u);
        // The expected text comes from ToValidUtf8 itself. This checks that the command shows
        // bytes as that function does, and says nothing about whether the function's own
        // replacements are right. The second line of the file must not appear in the value.
        EXPECT_EQ(json[0]["FirstLine"].get<std::string>(), ToValidUtf8(line));
    }
}

}  // namespace
}  // namespace pf::cli
