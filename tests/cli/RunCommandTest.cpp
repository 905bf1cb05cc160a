/*
 * Runs the command line's run command through RunCliWith and checks its exit code, its two output
 * streams and the bytes of the files it writes. The fixture lays out input, output and app folders
 * in a temporary folder; a test adds files, describes the job by a settings file or by flags, runs
 * it, and compares the log with its time stamps cut off. Exit 0 stands for a finished job, 1 for a
 * job that failed or left something out, 2 for wrong usage, and 128 plus the signal number for a
 * run that was interrupted. Helpers that run a job more than once empty the output folder first,
 * so that files of an earlier run cannot satisfy a later check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "CliTestSupport.h"
#include "support/TempDir.h"

namespace pf::cli {
namespace {

using test::ReadBytes;
using test::TempDir;
using Strings = std::vector<std::string>;

// The messages of the printed log lines: each line is a time stamp, then ": " and the text.
Strings Messages(const std::string& out) {
    // The ": " stays at the front of each message, so expected texts start with it and callers
    // that want the bare text take substr(2). A line without ": " is kept whole and then fails the
    // comparison in the test, instead of vanishing.
    Strings messages;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // The first ": " ends the stamp; colons inside the stamp do no harm as long as no space
        // follows them. A later ": " in the text, as in "does not exist: no copies are made",
        // stays part of the message.
        const std::size_t colon = line.find(": ");
        EXPECT_GT(colon, 0u) << line;  // a time stamp comes first
        messages.push_back(colon == std::string::npos ? line : line.substr(colon));
    }
    return messages;
}

// GoogleTest builds a new fixture object for each test, so a test may overwrite the synonym list
// or remove the output folder without touching its neighbours.
class RunCommandTest : public ::testing::Test {
protected:
    RunCommandTest() {
        // The expected texts build on this single paragraph of three words: "big" is the one word
        // the synonym list below knows, so a copy can read only "One big paragraph" or "One large
        // paragraph".
        dir.Write("in/a.txt", "One big paragraph\r\n");
        // A file in a subfolder of the input. Were it taken as an article, the counts and log
        // lines the tests expect would no longer match, such as the 18 files of the seed test.
        dir.Write("in/sub/.hidden.txt", "never listed\r\n");
        std::filesystem::create_directories(dir / "out");
        std::filesystem::create_directories(dir / "app");
        dir.Write("app/synonyms.syn", "big/large\r\n");
    }

    // A settings file with every entry: the folders below `dir` and level 1 unless the values
    // say otherwise.
    std::string Settings(std::map<std::string, std::string> values) {
        // emplace does nothing when the key is present, so what the test passed wins over these
        // defaults. A test that wants another level must therefore set Perc1 to "0" itself and
        // switch on another PercN, as the first test does with Perc3.
        values.emplace("InputFolder", (dir / "in").string());
        values.emplace("OutputFolder", (dir / "out").string());
        values.emplace("Perc1", "-1");
        // The name is the same on every call, so a second call in one test replaces the file of
        // the first. Tests that loop over cases rely on running each job before they write the
        // next.
        return dir.Write("job.set", FileWith(values)).string();
    }

    // The app folder is passed explicitly so that the word lists come from the temporary folder
    // and the result does not depend on the machine the test runs on.
    Result RunJob(const std::string& settingsFile) {
        return RunCliWith({"run", settingsFile, "--app-folder", (dir / "app").string()});
    }

    TempDir dir;
};

TEST_F(RunCommandTest, RunsTheJobOfASettingsFileAndPrintsItsLog) {
    // Switches on swap, synonyms and footer together, to pin the order of the stages. Insert is
    // the switch of the insertion stage and chkFooter picks the footer within it.
    const Result result = RunJob(Settings({{"Swap", "-1"},
                                           {"Synonym", "-1"},
                                           {"Insert", "-1"},
                                           {"Keyword", "dogs"},
                                           {"NumArt", "2"},
                                           {"Perc1", "0"},
                                           {"Perc3", "-1"},
                                           {"chkFooter", "-1"},
                                           {"Footer", "The end"}}));
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The whole log is compared, so the order counts: both articles are swapped and saved first,
    // then copied one by one, and the footers come last. At 45% of three words, 1.35 words would
    // be due, and the log reports 1.
    EXPECT_EQ(Messages(result.out),
              (Strings{": Preparing to swap articles.", ": Creating article 1 of 2",
                       ": Saving article dogs1.txt", ": Creating article 2 of 2",
                       ": Saving article dogs2.txt", ": Process completed",
                       ": Creating copy 1 of dogs1.txt", ": Changing 1 of 3 words (45%)",
                       ": Process completed", ": Creating copy 1 of dogs2.txt",
                       ": Changing 1 of 3 words (45%)", ": Process completed",
                       ": Inserting Footer in dogs1 copy 1.txt",
                       ": Inserting Footer in dogs2 copy 1.txt"}));
    // The swapped article has no footer: when copies are made, the insertion goes into the copies,
    // as the last two log lines also show.
    EXPECT_EQ(ReadBytes(dir / "out" / "dogs1.txt"), "One big paragraph\r\n");
    // "big" is the only word with a group, so whichever words were drawn, the copy reads:
    const std::set<std::string> copies = {"One big paragraph\r\nThe end\r\n",
                                          "One large paragraph\r\nThe end\r\n"};
    EXPECT_TRUE(copies.count(ReadBytes(dir / "out" / "dogs1 copy 1.txt")));
    EXPECT_TRUE(copies.count(ReadBytes(dir / "out" / "dogs2 copy 1.txt")));
}

TEST_F(RunCommandTest, ASeedWritesTheSameFilesWithOneWorkerOrTwo) {
    // Replaces the fixture's list with larger groups. With 27 replaceable words in each new
    // article (14 "big" and 13 "fast" out of 40) and several choices for each, two seeds are very
    // unlikely to give the same text.
    dir.Write("app/synonyms.syn", "big/large/huge/great\r\nfast/quick/rapid\r\n");
    for (int a = 0; a < 8; ++a) {
        std::string text;
        for (int w = 0; w < 40; ++w) {
            text += (w % 3 == 0 ? "big " : w % 3 == 1 ? "fast " : "dog ");
        }
        dir.Write("in/art" + std::to_string(a) + ".txt", text + "\r\n");
    }
    const std::string settings =
        Settings({{"Synonym", "-1"}, {"Perc1", "0"}, {"Perc4", "-1"}, {"Copies", "2"}});
    // Returns file contents by name together with the log, so one comparison covers both. The
    // messages carry no time stamps, which would differ between otherwise equal runs.
    const auto runWith = [&](const std::string& seed, const std::string& workers) {
        // The folder is emptied so that the map holds only what this run wrote; a file left by the
        // run before would hide one that was not written.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        const Result result = RunCliWith({"run", settings, "--app-folder", (dir / "app").string(),
                                          "--seed", seed, "--workers", workers});
        EXPECT_EQ(result.exit, 0) << result.err;
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        }
        return std::make_pair(files, Messages(result.out));
    };
    const auto first = runWith("12345", "1");
    // Eight articles from the loop and the fixture's a.txt make nine, and two copies of each make
    // 18. The swap is off, so no other files are written.
    EXPECT_EQ(first.first.size(), 18u);  // two copies of nine articles
    // The same call is repeated before the worker count changes. If this line fails, the seed
    // alone does not fix the result; if only the next one fails, the result depends on how work is
    // shared between the workers.
    EXPECT_EQ(runWith("12345", "1"), first);
    EXPECT_EQ(runWith("12345", "2"), first);
    // Only the files are compared here, because the log names files and word counts and may well
    // be equal for two seeds.
    EXPECT_NE(runWith("54321", "2").first, first.first);

    // "-1" starts with a dash like a flag, yet the error has to be about --seed: the word after
    // the flag is read as its value and refused as a seed.
    for (const std::string bad : {"abc", "-1"}) {
        const Result refused = RunCliWith({"run", settings, "--seed", bad});
        EXPECT_EQ(refused.exit, 2) << bad;
        EXPECT_NE(refused.err.find("--seed"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(RunCliWith({"run", settings, "--workers", "0"}).exit, 2);
}

// What a settings file gives is its content: a job that fails the checks is a failure (1); a
// file named that is not there is a usage error (2).
TEST_F(RunCommandTest, SettingsThatDoNotLoadOrPassTheChecksExitWith1) {
    // The folders given in a case survive the defaults of Settings, which fill in only absent
    // keys. The last case gives no values at all, leaving valid folders and a level but no action
    // switched on.
    const struct {
        const char* what;
        std::map<std::string, std::string> values;
        std::string message;
    } cases[] = {
        {"no input folder",
         {{"Swap", "-1"}, {"InputFolder", (dir / "no such folder").string()}, {"OutputFolder", ""}},
         "Please select a valid Input Folder"},
        {"a file as the output folder",
         {{"Swap", "-1"}, {"OutputFolder", "/dev/null"}},
         "Please select a valid Output Folder"},
        {"no action", {}, "Please select at least one action"},
    };
    for (const auto& c : cases) {
        const Result result = RunJob(Settings(c.values));
        EXPECT_EQ(result.exit, 1) << c.what;
        // The comparison is exact: these messages come without the "parafold-cli run: " prefix
        // that errors about reading the settings file carry.
        EXPECT_EQ(result.err, c.message + "\n") << c.what;
        EXPECT_EQ(result.out, "") << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));

    const Result missing = RunJob((dir / "none.set").string());
    EXPECT_EQ(missing.exit, 2);
    EXPECT_NE(missing.err.find("none.set"), std::string::npos);
    // Two usage errors found from the arguments alone: a second settings file, and a flag that
    // does not exist. Neither a.set nor b.set is created by the test.
    EXPECT_EQ(RunCliWith({"run", "a.set", "b.set"}).exit, 2);
    EXPECT_EQ(RunCliWith({"run", "a.set", "--fast"}).exit, 2);
}

TEST_F(RunCommandTest, AMissingOutputFolderIsMadeWithTheFoldersOnTheWay) {
    // Neither "new" nor "out" exists yet, so making only the last folder of the path would fail.
    const std::filesystem::path out = dir / "new" / "out";
    const Result result = RunCliWith({"run", "--input", (dir / "in").string(), "--output",
                                      out.string(), "--swap", "1:1", "--keyword", "dogs"});
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(ReadBytes(out / "dogs1.txt"), "One big paragraph\r\n");
    // One that cannot be made is named with the reason.
    const Result refused = RunCliWith(
        {"run", "--input", (dir / "in").string(), "--output", "/dev/null/out", "--swap", "1:1"});
    EXPECT_EQ(refused.exit, 1);
    // A find that returns 0 means the message starts with this text; the system's own reason may
    // follow it.
    EXPECT_EQ(refused.err.find("parafold-cli run: Cannot make folder \"/dev/null/out\""), 0u)
        << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST_F(RunCommandTest, AFileErrorEndsTheRunWith1AndKeepsWhatWasWritten) {
    // A folder cannot be replaced by a regular file, so putting the second of three articles in
    // place fails whatever the user's rights.
    std::filesystem::create_directories(dir / "out" / "dogs2.txt");  // takes the article's name
    const Result result = RunJob(Settings({{"Swap", "-1"}, {"Keyword", "dogs"}, {"NumArt", "3"}}));
    EXPECT_EQ(result.exit, 1);
    EXPECT_NE(result.err.find("dogs2.txt"), std::string::npos) << result.err;
    // The log ends with "Creating article 2 of 3" and has no "Saving article dogs2.txt", so a save
    // is logged only once the file is in place. Article 3 is not begun.
    EXPECT_EQ(Messages(result.out).back(), ": Creating article 2 of 3");
    EXPECT_EQ(ReadBytes(dir / "out" / "dogs1.txt"), "One big paragraph\r\n");
}

TEST_F(RunCommandTest, NamesNearTheSystemLimitAreWritten) {
    // 240 letters: the swap writes a 245-byte name, its copy a 252-byte one (255 is the limit).
    const std::string keyword(240, 'k');
    const Result result =
        RunJob(Settings({{"Swap", "-1"}, {"Synonym", "-1"}, {"Keyword", keyword}}));
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_EQ(ReadBytes(dir / "out" / (keyword + "1.txt")), "One big paragraph\r\n");
    const std::set<std::string> copies = {"One big paragraph\r\n", "One large paragraph\r\n"};
    EXPECT_TRUE(copies.count(ReadBytes(dir / "out" / (keyword + "1 copy 1.txt"))));
}

TEST_F(RunCommandTest, FifosAndDevicesAreRefusedOrPassedOverWithoutBlocking) {
    // A FIFO with no writer blocks whoever opens it; /dev/zero never ends. The test program has
    // a CTest time-out should the run ever open one again.
    const std::string settings = Settings({{"Synonym", "-1"}});
    const std::filesystem::path app = dir / "app";

    // The word lists of the app folder are passed over as missing ones are: no copy is made
    // without a synonym list (and the run says so), and a FIFO in place of the keywords to
    // ignore ignores none.
    std::filesystem::remove(app / "synonyms.syn");
    // mkfifo fails if the name exists, hence the removal of the fixture's synonym list just above.
    // ASSERT stops the test here, since without the FIFO the checks below would mean nothing.
    ASSERT_EQ(::mkfifo((app / "synonyms.syn").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((app / "ignorekwds.dat").c_str(), 0600), 0);
    Result result = RunJob(settings);
    EXPECT_EQ(result.exit, 1) << result.err;
    EXPECT_EQ(Messages(result.out),
              (Strings{": The synonym list " + (app / "synonyms.syn").string() +
                           " is not a file: no copies are made",
                       ": Process completed"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));

    std::filesystem::remove(app / "synonyms.syn");
    dir.Write("app/synonyms.syn", "big/large\r\n");
    // Only the synonym list is a regular file again; the FIFO at ignorekwds.dat is still there, so
    // exit 0 shows that it was passed over and not waited on.
    result = RunJob(settings);
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "a copy 1.txt"));

    // A settings file must be one: anything else is refused with its name.
    ASSERT_EQ(::mkfifo((dir / "fifo.set").c_str(), 0600), 0);
    // Both elements are spelled as paths because a braced list in a range-for needs one common
    // type.
    for (const std::filesystem::path& path :
         {dir / "fifo.set", std::filesystem::path("/dev/zero")}) {
        result = RunJob(path.string());
        EXPECT_EQ(result.exit, 1) << path;
        // The text begins with the path and its closing quote, which ties the reason to the file
        // that was named.
        EXPECT_NE(result.err.find(path.string() + "\": it is not a regular file"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
        // The settings command reads the same kind of file and has to refuse it as well, again
        // without waiting for a writer.
        const Result shown = RunCliWith({"settings", "show", path.string()});
        EXPECT_NE(shown.exit, 0) << path;
        EXPECT_NE(shown.err.find("is not a regular file"), std::string::npos) << shown.err;
    }
}

TEST_F(RunCommandTest, CtrlCAKillAndAClosedTerminalStopTheRunAsStopDoes) {
    // Far more articles than a run can write before the signal arrives.
    const std::string file =
        Settings({{"Swap", "-1"}, {"Insert", "-1"}, {"Keyword", "n"}, {"NumArt", "1000000"}});
    // The expected codes follow the shell's rule of 128 plus the signal number: SIGINT is 2 (130),
    // SIGTERM 15 (143) and SIGHUP 1 (129).
    for (const auto& [signal, exit] :
         {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}, std::pair{SIGHUP, 129}}) {
        // Without this, n1.txt of the round before would still exist and the thread would raise
        // its signal before the new run had started.
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directory(dir / "out");
        // signal is copied by an init-capture because C++17 does not let a lambda capture a
        // structured binding directly.
        std::thread interrupter([&, signal = signal] {
            // The first article on the disk proves that the run is under way. A signal raised
            // before the run handles it would have its default effect and end the whole test
            // program.
            while (!std::filesystem::exists(dir / "out" / "n1.txt")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // The run happens inside the test program, so raising the signal here reaches its
            // handler: handlers belong to the process, whichever thread receives the signal.
            std::raise(signal);
        });
        const Result result = RunJob(file);
        // The thread must be joined before it goes out of scope; destroying a joinable std::thread
        // ends the program.
        interrupter.join();
        EXPECT_EQ(result.exit, exit) << signal;
        const Strings messages = Messages(result.out);
        // back() on an empty vector is undefined, so this check has to end the test and not merely
        // record a failure.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), ": Process was stopped by user");
        EXPECT_FALSE(std::filesystem::exists(dir / "out" / "n1000000.txt"));
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
            EXPECT_EQ(entry.path().extension(), ".txt") << entry.path();  // no temporary file
        }
    }
}

TEST_F(RunCommandTest, AnArticleLeftOutIsSaidOnStandardErrorAndTheRunExits1) {
    dir.Write("in/spun.txt", "{a|b\r\n");  // a brace that does not close
    const Result result =
        RunCliWith({"run", "--input", (dir / "in").string(), "--output", (dir / "out").string(),
                    "--insert-footer", dir.Write("footer.txt", "F\n").string()});
    EXPECT_EQ(result.exit, 1) << result.err;
    const Strings messages = Messages(result.out);
    const auto leftOut = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
        return m.find("spun.txt") != std::string::npos;
    });
    ASSERT_NE(leftOut, messages.end()) << result.out;
    // Standard error repeats the log line word for word, with the program's prefix in place of the
    // leading ": " that substr(2) cuts off. The exact comparison also rules out any second
    // message.
    EXPECT_EQ(result.err, "parafold-cli run: " + leftOut->substr(2) + "\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "out" / "a.txt"));  // the others are written
}

TEST_F(RunCommandTest, ARunRemovesTheTemporaryFilesAKilledRunLeftInTheOutputFolder) {
    // A run ended by a second Ctrl-C leaves what it was writing; its process is gone.
    const pid_t killed = ::fork();
    if (killed == 0) {
        ::_exit(0);
    }
    // Waiting also reaps the child. Until then it would remain as a zombie whose id still counts
    // as existing, and its file would seem to belong to a living process.
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    // The process id in the name tells the two files apart: this one names the ended child and has
    // to go, the next one names the running test program and has to stay.
    const auto left = dir.Write("out/.pf-" + std::to_string(killed) + "-k1ll3d00.tmp", "half");
    // Another run into the same folder is writing this one now.
    const auto writing = dir.Write("out/.pf-" + std::to_string(::getpid()) + "-wr1t1ng0.tmp", "");

    const Result result = RunJob(Settings({{"Swap", "-1"}, {"Keyword", "dogs"}}));
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(writing));
    EXPECT_EQ(ReadBytes(dir / "out" / "dogs1.txt"), "One big paragraph\r\n");
}

TEST_F(RunCommandTest, ASettingsFileErrorNamesTheEntryAndItsLine) {
    // The second case keeps Swap valid so that reading gets past it to NumArt. The line number is
    // the entry's place in the file, whatever the order of the map.
    const struct {
        std::map<std::string, std::string> values;
        std::string where;
        std::string message;
    } cases[] = {
        {{{"Swap", "yes"}}, "line 3, entry Swap", "'yes' is not a valid boolean value"},
        {{{"Swap", "-1"}, {"NumArt", "many"}},
         "line 8, entry NumArt",
         "'many' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        const std::string file = Settings(c.values);
        const Result result = RunJob(file);
        EXPECT_EQ(result.exit, 1) << c.where;
        EXPECT_EQ(result.err, "parafold-cli run: settings file \"" + file + "\", " + c.where +
                                  ": " + c.message + "\n");
        EXPECT_EQ(result.out, "");
    }
    // A file cut short: the first entry it lacks that must hold a value.
    const auto cut = dir.Write("cut.set", FileWith({{"Swap", "-1"}}, "Insert"));
    const Result result = RunJob(cut.string());
    EXPECT_EQ(result.exit, 1);
    EXPECT_EQ(result.err, "parafold-cli run: settings file \"" + cut.string() +
                              "\", entry NumParag missing (or out of its order): '' is not a "
                              "valid integer value\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

// The job of flags alone and the job of the settings file `settings new` writes from the same
// flags are one job: with one seed they write the same files.
TEST_F(RunCommandTest, FlagsAloneRunTheJobTheirSettingsFileRuns) {
    // Three more paragraphs beside the single one of a.txt, with words from both synonym groups,
    // give the swap and the replacement real choices, so that equal output means equal settings.
    dir.Write("in/b.txt", "Fast dogs run.\r\nBig cats sleep.\r\nThe end is near.\r\n");
    dir.Write("lists/my.syn", "big/large/huge\r\nfast/quick/rapid\r\n");
    // The inserted texts end their lines with \n only, while the checks below look for \r\n: the
    // run converts line ends on insertion.
    dir.Write("texts/header.txt", "HEADER\n");
    dir.Write("texts/footer.txt", "FOOTER\nsecond line\n");
    dir.Write("texts/block.txt", "BLOCK\n");
    const auto path = [this](const std::string& name) { return (dir / name).string(); };
    const std::vector<std::string> job = {"--input",
                                          path("in"),
                                          "--output",
                                          path("out"),
                                          "--swap",
                                          "3:2",
                                          "--keyword",
                                          "dogs",
                                          "--synonyms",
                                          path("lists/my.syn"),
                                          "--level",
                                          "4",
                                          "--copies",
                                          "2",
                                          "--keep-case",
                                          "--insert-header",
                                          path("texts/header.txt"),
                                          "--header-below-title",
                                          "--insert-footer",
                                          path("texts/footer.txt"),
                                          "--text-block",
                                          path("texts/block.txt")};
    // Takes its arguments by value because it appends to them. Both ways of running thus get the
    // same app folder and seed, and job.set lies outside the folder that is emptied here.
    const auto runOnce = [&](std::vector<std::string> args) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        args.insert(args.end(), {"--app-folder", path("app"), "--seed", "99"});
        const Result result = RunCliWith(args);
        EXPECT_EQ(result.exit, 0) << result.err;
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
            files[entry.path().filename().string()] = ReadBytes(entry.path());
        }
        return std::make_pair(files, Messages(result.out));
    };
    std::vector<std::string> fromFlags = {"run"};
    fromFlags.insert(fromFlags.end(), job.begin(), job.end());
    const auto byFlags = runOnce(fromFlags);
    // "3:2" asks for three articles, and with two copies of each that is 3 + 3 * 2 = 9 files.
    EXPECT_EQ(byFlags.first.size(), 9u);  // three swapped articles and two copies of each
    // rfind with position 0 looks at the very start only, so npos means the copy does not begin
    // with the header. The next line finds it after a line break, which is what
    // --header-below-title asks for.
    EXPECT_EQ(byFlags.first.at("dogs1 copy 2.txt").rfind("HEADER\r\n", 0), std::string::npos);
    EXPECT_NE(byFlags.first.at("dogs1 copy 2.txt").find("\r\nHEADER\r\n"), std::string::npos);
    EXPECT_NE(byFlags.first.at("dogs1 copy 2.txt").find("FOOTER\r\nsecond line\r\n"),
              std::string::npos);

    std::vector<std::string> create = {"settings", "new", path("job.set"), "--app-folder",
                                       path("app")};
    create.insert(create.end(), job.begin(), job.end());
    ASSERT_EQ(RunCliWith(create).exit, 0);
    // Compares the files and the log at once: a flag that settings new dropped or wrote
    // differently would show up here if it changes either.
    EXPECT_EQ(runOnce({"run", path("job.set")}), byFlags);
}

TEST_F(RunCommandTest, FlagsWinOverTheSettingsFile) {
    std::filesystem::create_directories(dir / "other");
    // Each value in the file differs from its flag: keyword, number of articles and output folder.
    // A setting that wrongly won would leave a trace in "out", a cats1.txt, or no dogs2.txt.
    const std::string file = Settings({{"Swap", "-1"}, {"Keyword", "cats"}, {"NumArt", "1"}});
    const Result result =
        RunCliWith({"run", file, "--app-folder", (dir / "app").string(), "--swap", "2:1",
                    "--keyword", "dogs", "--output", (dir / "other").string()});
    EXPECT_EQ(result.exit, 0) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
    EXPECT_EQ(ReadBytes(dir / "other" / "dogs1.txt"), "One big paragraph\r\n");
    EXPECT_TRUE(std::filesystem::exists(dir / "other" / "dogs2.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other" / "cats1.txt"));
}

TEST_F(RunCommandTest, TheKeywordsToIgnoreComeFromTheFileIgnoreNames) {
    dir.Write("app/ignorekwds.dat", "paragraph\r\n");
    // The capitals are deliberate: the word in the article is "big", so the list takes effect only
    // if keywords are matched without regard to case.
    const auto ignoring = dir.Write("mine.dat", "BIG\r\n");
    const auto coverageWith = [&](std::vector<std::string> more) {
        std::vector<std::string> args = {"run",
                                         "--app-folder",
                                         (dir / "app").string(),
                                         "--input",
                                         (dir / "in").string(),
                                         "--output",
                                         (dir / "out").string(),
                                         "--synonyms",
                                         (dir / "app/synonyms.syn").string(),
                                         "--level",
                                         "5"};
        args.insert(args.end(), more.begin(), more.end());
        const Result result = RunCliWith(args);
        // Falling short of the level asked for is reported but is no failure, so the exit code
        // stays 0 although standard error is not empty.
        EXPECT_EQ(result.exit, 0) << result.err;
        EXPECT_EQ(Messages(result.out).back(), ": Process completed");
        return result.err;
    };
    // Two of the three words are asked for, and "big" is the only one with a group: whether the
    // list covers it tells which keywords to ignore the run read. It is said on standard error,
    // the log's last line staying the stage's own.
    const std::string rest = " of the 3 words of the articles that fell short";
    // The app folder's list ignores "paragraph", which has no synonyms anyway, so "big" still
    // counts as covered: 1 of 3. With mine.dat "big" is ignored and the count drops to 0, while
    // the total stays at 3 words.
    EXPECT_EQ(coverageWith({}).find("parafold-cli run: The synonym list covers 1" + rest), 0u);
    EXPECT_EQ(coverageWith({"--ignore", ignoring.string()})
                  .find("parafold-cli run: The synonym list covers 0" + rest),
              0u);
}

TEST_F(RunCommandTest, ASynonymListThatGivesNoSynonymsIsSaidAndTheRunExits1) {
    const std::string missing = (dir / "typo.syn").string();
    const auto runWith = [&](const std::vector<std::string>& args) {
        std::filesystem::remove_all(dir / "out");
        std::filesystem::create_directories(dir / "out");
        const Result result = RunCliWith(args);
        EXPECT_EQ(result.exit, 1) << result.err;
        // Said on standard error too, where a script looks.
        const Strings messages = Messages(result.out);
        // The warning about the list has to be the first log line, ahead of anything about copies,
        // and the only text on standard error.
        EXPECT_EQ(result.err, "parafold-cli run: " + messages.front().substr(2) + "\n");
        return messages;
    };
    const Strings notThere = {
        ": The synonym list " + missing + " does not exist: no copies are made",
        ": Process completed"};
    // The missing list is named first by flag and then by the SynonymList entry; both ways have to
    // give the same two log lines and the same exit code.
    EXPECT_EQ(
        runWith({"run", "--app-folder", (dir / "app").string(), "--input", (dir / "in").string(),
                 "--output", (dir / "out").string(), "--synonyms", missing}),
        notThere);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
    EXPECT_EQ(runWith({"run", Settings({{"Synonym", "-1"}, {"SynonymList", missing}}),
                       "--app-folder", (dir / "app").string()}),
              notThere);

    // An empty list: the copies are written, with no word replaced.
    const std::string empty = dir.Write("empty.syn", "").string();
    // Unlike a missing list, an empty one does not stop the copying, yet runWith still expects
    // exit 1, so a script can tell that the copies are plain ones.
    EXPECT_EQ(runWith({"run", Settings({{"Synonym", "-1"}, {"SynonymList", empty}}), "--app-folder",
                       (dir / "app").string()})
                  .front(),
              ": The synonym list " + empty + " is empty: no word is replaced");
    EXPECT_EQ(ReadBytes(dir / "out" / "a copy 1.txt"), "One big paragraph\r\n");
}

TEST_F(RunCommandTest, FlagsThatCannotApplyExit2AndNameTheFlag) {
    dir.Write("text.txt", "T\r\n");
    const std::string in = (dir / "in").string();
    const std::string out = (dir / "out").string();
    const std::string text = (dir / "text.txt").string();
    // Each case is one complete set of flags without a settings file, and names is a part of the
    // message that has to appear. Some cases break a range, such as "0:1" or "--level 6"; the
    // later ones give a valid flag whose action is off.
    const struct {
        std::vector<std::string> flags;
        std::string names;
    } cases[] = {
        {{"--output", out, "--swap", "1:1"}, "give a settings file FILE, or --input DIR"},
        {{"--input", in, "--swap", "1:1"}, "give a settings file FILE, or --output DIR"},
        {{"--input", in, "--output", out}, "nothing to do: give --swap"},
        {{"--input", (dir / "none").string(), "--output", out, "--swap", "1:1"}, "--input"},
        {{"--input", in, "--output", out, "--swap", "3"}, "--swap"},
        {{"--input", in, "--output", out, "--swap", "0:1"}, "--swap"},
        {{"--input", in, "--output", out, "--swap", "1:1000001"}, "--swap"},
        {{"--input", in, "--output", out, "--synonyms", "x.syn", "--level", "6"}, "--level"},
        {{"--input", in, "--output", out, "--synonyms", "x.syn", "--copies", "0"}, "--copies"},
        {{"--input", in, "--output", out, "--synonym-source", "thesaurus"}, "--synonym-source"},
        {{"--input", in, "--output", out, "--insert-header", (dir / "none.txt").string()},
         "--insert-header"},
        {{"--input", in, "--output", out, "--insert-footer", in}, "--insert-footer"},
        {{"--input", in, "--output", out, "--text-block", text, "--text-block", text,
          "--text-block", text, "--text-block", text, "--text-block", text, "--text-block", text},
         "--text-block: at most 5 text blocks"},
        // A flag of an action that is off would change nothing.
        {{"--input", in, "--output", out, "--insert-footer", text, "--keyword", "k"},
         "--keyword: applies to the swap"},
        {{"--input", in, "--output", out, "--swap", "1:1", "--level", "2"},
         "--level: applies to synonym replacement"},
        {{"--input", in, "--output", out, "--swap", "1:1", "--copies", "2"}, "--copies"},
        {{"--input", in, "--output", out, "--swap", "1:1", "--keep-case"}, "--keep-case"},
        {{"--input", in, "--output", out, "--insert-footer", text, "--header-below-title"},
         "--header-below-title: applies to the header"},
        {{"--input", in, "--output", out, "--swap", "1:1", "--ignore", text}, "--ignore"},
    };
    for (const auto& c : cases) {
        // The app folder is valid in every case, so the refusal can come only from the flags under
        // test.
        std::vector<std::string> args = {"run", "--app-folder", (dir / "app").string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const Result result = RunCliWith(args);
        EXPECT_EQ(result.exit, 2) << c.names;
        EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
        // An empty log and, after the loop, an empty output folder show that the flags are checked
        // before any work starts.
        EXPECT_EQ(result.out, "") << c.names;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST_F(RunCommandTest, ANameHoldingALineBreakStaysOnItsLogLine) {
    // The name holds a real line break. Messages splits the output at line breaks, so an unescaped
    // name would turn one log line into two.
    dir.Write("in/two\nlines.txt", "Text\r\n");
    dir.Write("footer.txt", "F");
    const Result result = RunCliWith({"run", "--app-folder", (dir / "app").string(), "--input",
                                      (dir / "in").string(), "--output", (dir / "out").string(),
                                      "--insert-footer", (dir / "footer.txt").string()});
    EXPECT_EQ(result.exit, 0) << result.err;
    Strings messages = Messages(result.out);
    // Sorted so that the test does not depend on the order in which the two articles are handled.
    std::sort(messages.begin(), messages.end());
    // In the expected text "\\n" is a backslash and the letter n, while the file on the disk,
    // checked next, keeps the real line break in its name.
    EXPECT_EQ(messages,
              (Strings{": Inserting Footer in a.txt", ": Inserting Footer in two\\nlines.txt"}));
    // The footer file holds "F" with no line end, and the run adds \r\n after it.
    EXPECT_EQ(ReadBytes(dir / "out" / "two\nlines.txt"), "Text\r\nF\r\n");
}

}  // namespace
}  // namespace pf::cli
