// What every command shares: its --help, its usage errors and the JSON it writes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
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

TEST(CommandHelp, EveryCommandAndSubcommandPrintsItsOwnUsage) {
    const struct {
        Args command;
        std::string usage;   // the usage line, without the program's name
        std::string option;  // an argument or option the help must explain
    } cases[] = {
        {{"articles"}, "articles [OPTIONS] FOLDER", "FOLDER"},
        {{"run"}, "run [OPTIONS] [FILE]", "--synonym-source"},
        {{"settings"}, "settings [OPTIONS] COMMAND", "show"},
        {{"settings", "show"}, "settings show [OPTIONS] FILE", "--app-folder"},
        {{"settings", "new"}, "settings new [OPTIONS] FILE", "--insert-header"},
        {{"brand"}, "brand [OPTIONS] COMMAND", "decrypt"},
        {{"brand", "encrypt"}, "brand encrypt [OPTIONS] PLAIN CONTAINER", "--pass-phrase"},
        {{"brand", "decrypt"}, "brand decrypt [OPTIONS] CONTAINER PLAIN", "--pass-phrase"},
        {{"brand", "show"}, "brand show [OPTIONS]", "--seed"},
        {{"brand", "set"}, "brand set [OPTIONS] TAG VALUE", "--app-folder"},
        {{"news"}, "news [OPTIONS] COMMAND", "latest"},
        {{"news", "list"}, "news list [OPTIONS]", "--app-folder"},
        {{"news", "latest"}, "news latest [OPTIONS]", "--app-folder"},
        {{"news", "show"}, "news show [OPTIONS] ID", "ID"},
        {{"update"}, "update [OPTIONS] COMMAND", "check"},
        {{"update", "check"}, "update check [OPTIONS]", "--base-url"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.command));
        Args args = c.command;
        args.emplace_back("--help");
        const Result help = RunCliWith(args);
        EXPECT_EQ(help.exit, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_TRUE(Contains(help.out, "Usage: parafold-cli " + c.usage + "\n")) << help.out;
        EXPECT_TRUE(Contains(help.out, c.option)) << help.out;

        // -h and "help COMMAND" are the same request.
        args.back() = "-h";
        EXPECT_EQ(RunCliWith(args).out, help.out);
        Args spelled = c.command;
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
        {{"brand"}, "missing subcommand", "brand [OPTIONS] COMMAND"},
        {{"brand", "paint"}, "unknown subcommand 'paint'", "brand [OPTIONS] COMMAND"},
        // One subcommand a command: a second one is an extra word, never run as well.
        {{"brand", "show", "set"}, "not expected: set", "brand show [OPTIONS]"},
        {{"settings", "show", "a.set", "show"},
         "not expected: show",
         "settings show [OPTIONS] FILE"},
        {{"news", "show"}, "ID is required", "news show [OPTIONS] ID"},
        {{"news", "--when", "list"}, "--when", "news list [OPTIONS]"},
        {{"settings", "--verbose"}, "--verbose", "settings [OPTIONS] COMMAND"},
        {{"update", "check", "--base-url"}, "--base-url", "update check [OPTIONS]"},
        {{"frobnicate"}, "unknown command 'frobnicate'", "[OPTIONS] COMMAND"},
        {{"--bogus"}, "--bogus", "[OPTIONS] COMMAND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Joined(c.args));
        const Result result = RunCliWith(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_EQ(result.out, "");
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

// Every command and subcommand reached through the registry, as its help lists them.
std::vector<Args> EveryCommand() {
    std::vector<Args> commands;
    for (const CommandInfo& command : RegisteredCommands()) {
        commands.push_back({command.name});
        const std::string help = RunCliWith({command.name, "--help"}).out;
        const auto listed = help.find("\nCommands:\n");
        if (listed == std::string::npos) {
            continue;
        }
        std::size_t line = listed + 11;
        while (line < help.size() && help.compare(line, 2, "  ") == 0) {
            const std::size_t start = line + 2;
            const std::size_t end = help.find(' ', start);
            commands.push_back({command.name, help.substr(start, end - start)});
            line = help.find('\n', line) + 1;
        }
    }
    return commands;
}

// The help reads as words: placeholders of their own ("--copies COUNT"), none of CLI11's types
// and checks, and an example of the command.
TEST(CommandHelp, PlaceholdersAreWordsAndEveryCommandShowsAnExample) {
    const std::vector<Args> commands = EveryCommand();
    EXPECT_GT(commands.size(), 20u) << "the subcommands were found";
    for (const Args& command : commands) {
        SCOPED_TRACE(Joined(command));
        Args args = command;
        args.emplace_back("--help");
        const std::string help = RunCliWith(args).out;
        for (const std::string cli11 : {"REQUIRED", "NONNEGATIVE", " in [", ":{", "->"}) {
            EXPECT_FALSE(Contains(help, cli11)) << cli11 << " in\n" << help;
        }
        // CLI11's type names after an option (an argument may be called TEXT).
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("  -", 0) != 0) {
                continue;
            }
            const std::string left = line.substr(0, line.find("  ", 2));
            for (const std::string type : {" TEXT", " INT", " UINT", " FLOAT", ":"}) {
                EXPECT_FALSE(Contains(left, type) && !Contains(left, "ARTICLES:PARAGRAPHS"))
                    << type << " in " << line;
            }
        }
        EXPECT_TRUE(Contains(help, "Example:\n  parafold-cli ") ||
                    Contains(help, "Examples:\n  parafold-cli "))
            << help;
    }
    const std::string run = RunCliWith({"run", "--help"}).out;
    for (const std::string placeholder :
         {"--copies COUNT", "--seed SEED", "--workers COUNT", "--input DIR", "--ignore FILE",
          "--synonym-source list|dictionary|both"}) {
        EXPECT_TRUE(Contains(run, "  " + placeholder + " ") ||
                    Contains(run, "  " + placeholder + "\n"))
            << placeholder << " in\n"
            << run;
    }
    EXPECT_TRUE(Contains(RunCliWith({"report", "--help"}).out, "--sources FOLDER (required)"));
}

// One kind of mistake, one exit code, whichever command meets it: a bad argument (a value the
// option does not take, a file or folder named that is not there) is a usage error, 2; a file
// whose content does not load is a failure, 1. The messages say what was wrong.
TEST(CommandUsage, EachKindOfMistakeHasOneExitCodeInEveryCommand) {
    test::TempDir dir;
    dir.Write("in/a.txt", "Dogs run.\r\n");
    std::filesystem::create_directories(dir / "out");
    const std::string in = (dir / "in").string();
    const std::string out = (dir / "out").string();
    const std::string none = (dir / "none").string();
    const std::string bad =
        dir.Write("bad.set", TagEntry("InputFolder", in) + "\r\n" + TagEntry("OutputFolder", out) +
                                 "\r\n" + TagEntry("Swap", "yes") + "\r\n")
            .string();
    const std::string noFolder =
        dir.Write(
               "nofolder.set",
               FileWith(
                   {{"InputFolder", none}, {"OutputFolder", out}, {"Swap", "-1"}, {"Perc1", "-1"}}))
            .string();
    const std::string app = (dir / "app").string();
    const Args job = {"--input", in, "--output", out, "--app-folder", app};
    const auto with = [](Args args, const Args& more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const struct {
        const char* kind;
        Args args;
        int exit;
        std::string message;
    } cases[] = {
        {"not a number", with({"run", "--swap", "1:1", "--synonyms", bad, "--copies", "2x"}, job),
         2, "--copies: '2x' is not a number; give a whole number from 1 to 1000000"},
        {"not a number", with({"run", "--swap", "1:1", "--seed", "7s"}, job), 2,
         "--seed: '7s' is not a number"},
        {"not a number",
         {"settings", "new", (dir / "n.set").string(), "--copies", "x", "--synonyms", bad,
          "--app-folder", app},
         2,
         "--copies: 'x' is not a number"},
        {"out of range", with({"run", "--synonyms", bad, "--level", "9"}, job), 2,
         "--level: 9 is out of range; give a whole number from 0 to 5"},
        {"out of range", with({"run", "--swap", "1:1", "--workers", "0"}, job), 2,
         "--workers: 0 is out of range; give a whole number from 1 to 1024"},
        {"not a word it takes", with({"run", "--synonym-source", "dictonary"}, job), 2,
         "--synonym-source: 'dictonary' is not one of list|dictionary|both"},
        {"not a word it takes",
         {"report", out, "--sources", in, "--format", "xml"},
         2,
         "--format: 'xml' is not one of table|json|csv"},
        {"a folder named is not there",
         {"run", "--input", none, "--output", out, "--swap", "1:1", "--app-folder", app},
         2,
         "--input: Directory does not exist: " + none},
        {"a folder named is not there",
         {"report", none, "--sources", in},
         2,
         "OUTPUT_FOLDER: Directory does not exist: " + none},
        {"a folder named is not there",
         {"report", out, "--sources", none},
         2,
         "--sources: Directory does not exist: " + none},
        {"a folder named is not there", {"articles", none}, 2, "is not an existing folder"},
        {"a file named is not there", {"run", none, "--app-folder", app}, 2, "does not exist"},
        {"a file named is not there",
         {"settings", "show", none, "--app-folder", app},
         2,
         "does not exist"},
        {"a file named is not there", {"diff", none, in}, 2, "OUTPUT: File does not exist"},
        {"a file named is not there",
         {"synonyms", "import", none, "--into", bad},
         2,
         "THESAURUS: File does not exist"},
        {"a file named is not there",
         {"brand", "encrypt", none, out + "/x.dat"},
         2,
         "PLAIN: File does not exist"},
        {"a settings value that does not load",
         {"run", bad},
         1,
         "line 3, entry Swap: 'yes' is not a valid boolean value"},
        {"a settings value that does not load",
         {"settings", "show", bad},
         1,
         "line 3, entry Swap: 'yes' is not a valid boolean value"},
        {"a folder the settings file names is not there",
         {"run", noFolder},
         1,
         "Please select a valid Input Folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + Joined(c.args));
        const Result result = RunCliWith(c.args);
        EXPECT_EQ(result.exit, c.exit) << result.err;
        EXPECT_TRUE(Contains(result.err, c.message)) << result.err;
        EXPECT_EQ(result.out, "");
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
