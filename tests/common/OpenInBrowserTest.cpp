/*
 * Pins the way from an address to a started browser. IsBrowsableAddress tells what may be handed
 * over; SplitDesktopExec and BrowserCommandFromDesktopExec turn an Exec line into a program, its
 * arguments and the place of the address; FindDesktopBrowser picks the browser from a
 * DesktopEnvironment; OpenInBrowser passes the result to a ProgramLauncher. The fixture points the
 * search folders into a temporary directory and a recording launcher stands in for a real one, so
 * the tests start no browser.
 */
#include "common/OpenInBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace pf {
namespace {

using Words = std::vector<std::string>;

struct Launch {
    std::string program;
    Words arguments;
};

// Keeps each launch instead of starting a process. It reports success every time, so a false from
// OpenInBrowser comes from its own refusal and not from a failed start.
class RecordingLauncher : public ProgramLauncher {
public:
    bool StartDetached(const std::string& program, const Words& arguments) override {
        launches.push_back({program, arguments});
        return true;
    }
    std::vector<Launch> launches;
};

TEST(IsBrowsableAddress, OnlyEmptyWebAndMailAddressesAreHandedOver) {
    const struct {
        std::string address;
        bool browsable;
        bool webOrMail;
    } cases[] = {
        {"", true, false},
        {"http://example.com/?a=1&b=2", true, true},
        {"HTTPS://Example.com", true, true},
        {"mailto:someone@example.com", true, true},
        {"MailTo:someone@example.com", true, true},
        {"http://", false, false},
        {"-new-window", false, false},
        {"--remote-debugging-port=1", false, false},
        {" http://example.com", false, false},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"www.example.com", false, false},
        {"ftp://example.com", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsBrowsableAddress(c.address), c.browsable) << c.address;
        EXPECT_EQ(IsWebOrMailAddress(c.address), c.webOrMail) << c.address;
    }
}

// Two passes are at work: the value escapes of desktop files, where \s is a blank, and then the
// quoting. So a\sb falls into two words outside quotes and stays one inside them. A pair of quotes
// with nothing between gives one empty word, an empty line gives no words, and a quote left open
// gives nullopt. An escaped $HOME stays literal text.
TEST(SplitDesktopExec, SplitsAtBlanksAndKeepsQuotedWordsWhole) {
    const struct {
        std::string exec;
        std::optional<Words> words;
    } cases[] = {
        {"firefox %u", Words{"firefox", "%u"}},
        {"  a   b  ", Words{"a", "b"}},
        {R"("/opt/My Browser/run" --x %U)", Words{"/opt/My Browser/run", "--x", "%U"}},
        {R"("say \"hi\" \$HOME \\ \`x\`" z)", Words{R"(say "hi" $HOME \ `x`)", "z"}},
        {R"(a\sb c)", Words{"a", "b", "c"}},  // value escapes come first
        {R"("a\sb" c)", Words{"a b", "c"}},
        {R"("")", Words{""}},
        {R"("open)", std::nullopt},
        {"", Words{}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitDesktopExec(c.exec), c.words) << c.exec;
    }
}

// The first of %u, %U, %f and %F marks the place, a later one is dropped, and %i, %c and %k
// vanish. Without such a code the address goes last: "browser --profile" becomes --profile ADDR.
// An empty address leaves no argument at all, not an empty one, and %% stands for one percent
// sign.
TEST(BrowserCommandFromDesktopExec, TheAddressTakesThePlaceOfTheFirstFileOrUrlCode) {
    const struct {
        std::string exec;
        std::string program;
        Words withAddress;
        Words withoutAddress;
    } cases[] = {
        {"firefox %u", "firefox", {"ADDR"}, {}},
        {"chromium --new-window %U --flag",
         "chromium",
         {"--new-window", "ADDR", "--flag"},
         {"--new-window", "--flag"}},
        {"browser %i %c %k -- %f %F", "browser", {"--", "ADDR"}, {"--"}},
        {"browser --profile", "browser", {"--profile", "ADDR"}, {"--profile"}},
        {"browser 100%% %u", "browser", {"100%", "ADDR"}, {"100%"}},
    };
    for (const auto& c : cases) {
        const auto command = BrowserCommandFromDesktopExec(c.exec);
        ASSERT_TRUE(command) << c.exec;
        EXPECT_EQ(command->program, c.program) << c.exec;
        EXPECT_EQ(command->ArgumentsFor("ADDR"), c.withAddress) << c.exec;
        EXPECT_EQ(command->ArgumentsFor(""), c.withoutAddress) << c.exec;
    }
    // There is no command without a program: an empty line, an empty first word and an unclosed
    // quote all give nothing.
    EXPECT_FALSE(BrowserCommandFromDesktopExec(""));
    EXPECT_FALSE(BrowserCommandFromDesktopExec(R"("" %u)"));
    EXPECT_FALSE(BrowserCommandFromDesktopExec(R"("unterminated %u)"));
}

// A desktop with its settings in a temporary folder: config/, data/applications/ and bin/.
class DesktopBrowserTest : public ::testing::Test {
protected:
    // The folders are listed in search order. Nothing creates data-home, so each desktop file
    // found in data also shows that an absent folder is passed over.
    DesktopBrowserTest() {
        environment.configDirs = {dir / "config"};
        environment.dataDirs = {dir / "data-home", dir / "data"};
        environment.programDirs = {dir / "bin"};
    }

    // Installs a script that may be run; without the permission the search would pass it over. The
    // full path comes back because that is what FindDesktopBrowser reports, even where the Exec
    // line holds just the bare name.
    std::string Program(const std::string& name) const {
        const auto path = dir.Write("bin/" + name, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path.string();
    }

    // The action group at the end has an Exec of its own. If keys of later groups were taken, the
    // program would be "no", which is not installed.
    void DesktopFile(const std::string& relativePath, const std::string& exec) const {
        dir.Write("data/applications/" + relativePath,
                  "[Desktop Entry]\nName=B\nExec=" + exec + "\n[Desktop Action new]\nExec=no\n");
    }

    test::TempDir dir;
    DesktopEnvironment environment;
};

// The value for http is a list tried in order: missing.desktop has no file, so webby.desktop is
// taken.
TEST_F(DesktopBrowserTest, TakesTheDefaultHttpHandlerOfMimeappsList) {
    const std::string program = Program("webby");
    DesktopFile("webby.desktop", "webby --new %u");
    dir.Write("config/mimeapps.list",
              "[Added Associations]\nx-scheme-handler/http=other.desktop;\n"
              "[Default Applications]\ntext/html=other.desktop\n"
              "x-scheme-handler/http=missing.desktop;webby.desktop;\n");

    const auto browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, program);
    EXPECT_EQ(browser->ArgumentsFor("http://a.example/"), (Words{"--new", "http://a.example/"}));
}

// Both lists name a browser that could be started, so the result depends on the order alone:
// xfce-mimeapps.list is read before mimeapps.list. The dash in the id vendor-nested.desktop stands
// for a folder, which leads to vendor/nested.desktop.
TEST_F(DesktopBrowserTest, TheDesktopsOwnListComesFirstAndNestedIdsAreFound) {
    Program("plain");
    const std::string nested = Program("nested");
    DesktopFile("plain.desktop", "plain %u");
    DesktopFile("vendor/nested.desktop", "nested %u");
    environment.currentDesktops = {"xfce"};
    dir.Write("config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=plain.desktop\n");
    dir.Write("config/xfce-mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=vendor-nested.desktop\n");

    const auto browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, nested);
}

// No list names a handler for http, so the one for https serves. It stands in the applications
// folder of a data directory, since config holds no list here.
TEST_F(DesktopBrowserTest, FallsBackToHttpsHandlerAndToListsInDataFolders) {
    const std::string program = Program("secure");
    DesktopFile("secure.desktop", "secure %U");
    dir.Write("data/applications/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=secure.desktop\n");

    const auto browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, program);
}

// The default for text/html does not count as a browser choice, so the search moves on to
// mimeinfo.cache, where gone.desktop has no file and cached.desktop is next.
TEST_F(DesktopBrowserTest, WithoutADefaultTakesAnInstalledHandlerThenTheSystemsAlternative) {
    const std::string cached = Program("cached");
    const std::string alternative = Program("x-www-browser");
    DesktopFile("cached.desktop", "cached %U");
    dir.Write(
        "data/applications/mimeinfo.cache",
        "[MIME "
        "Cache]\ntext/html=other.desktop;\nx-scheme-handler/http=gone.desktop;cached.desktop;\n");
    dir.Write("config/mimeapps.list", "[Default Applications]\ntext/html=cached.desktop\n");

    auto browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, cached);

    // With the cache gone, cached.desktop is still installed and still the default for text/html,
    // yet x-www-browser is chosen. It comes without an Exec line, so the address is its sole
    // argument.
    std::filesystem::remove(dir / "data/applications/mimeinfo.cache");
    browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, alternative);
    EXPECT_EQ(browser->ArgumentsFor("http://x/"), (Words{"http://x/"}));
}

TEST_F(DesktopBrowserTest, BrowserVariableWinsAndMayPlaceTheAddress) {
    const std::string program = Program("mybrowser");
    Program("webby");
    DesktopFile("webby.desktop", "webby %u");
    dir.Write("config/mimeapps.list",
              "[Default Applications]\nx-scheme-handler/http=webby.desktop\n");
    // The variable holds commands separated by colons and tried in order: not-installed is skipped
    // and mybrowser is found in bin. Here %s marks the place of the address, where Exec lines use
    // %u.
    environment.browserVariable = "not-installed:mybrowser --tab %s --quiet";

    const auto browser = FindDesktopBrowser(environment);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->program, program);
    EXPECT_EQ(browser->ArgumentsFor("http://x/"), (Words{"--tab", "http://x/", "--quiet"}));
}

TEST_F(DesktopBrowserTest, NoBrowserWhenNothingNamedCanBeStarted) {
    // The desktop file names a program that is not installed; another is hidden; a file
    // that exists but may not be run does not count either.
    DesktopFile("gone.desktop", "gone %u");
    dir.Write("data/applications/hidden.desktop", "[Desktop Entry]\nHidden=true\nExec=sh %u\n");
    dir.Write("bin/notrunnable", "data");
    std::filesystem::permissions(dir / "bin/notrunnable", std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    DesktopFile("notrunnable.desktop", "notrunnable %u");
    // With sh installed, hidden.desktop could be started, so it is the Hidden key alone that rules
    // it out.
    Program("sh");
    dir.Write(
        "config/mimeapps.list",
        "[Default Applications]\n"
        "x-scheme-handler/http=gone.desktop;hidden.desktop;notrunnable.desktop;../x.desktop\n");
    // A variable whose program is not installed does not end the search; the lists are still tried
    // after it.
    environment.browserVariable = "gone";

    EXPECT_FALSE(FindDesktopBrowser(environment));
    EXPECT_FALSE(FindDesktopBrowser(DesktopEnvironment{}));
}

TEST(OpenInBrowser, StartsTheBrowserWithTheAddressAsOneArgument) {
    RecordingLauncher launcher;
    // The last value is the index at which the address is put among the arguments: 1 places it
    // after --new.
    const BrowserCommand browser{"/usr/bin/webby", {"--new"}, 1};
    // A shell would split this at the blanks and the semicolon and expand $HOME. The comparison
    // below holds only if the address arrives unchanged as one argument.
    const std::string address = "http://example.com/a b?q=\"x\";rm -rf $HOME&y=`z`";

    EXPECT_TRUE(OpenInBrowser(address, launcher, browser));
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0].program, "/usr/bin/webby");
    EXPECT_EQ(launcher.launches[0].arguments, (Words{"--new", address}));
}

TEST(OpenInBrowser, EmptyAddressStartsTheBrowserOnItsStartPage) {
    RecordingLauncher launcher;
    EXPECT_TRUE(OpenInBrowser("", launcher, BrowserCommand{"/usr/bin/webby", {}, 0}));
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_TRUE(launcher.launches[0].arguments.empty());
}

TEST(OpenInBrowser, RefusesOtherAddressesAndMissingBrowser) {
    RecordingLauncher launcher;
    const BrowserCommand browser{"/usr/bin/webby", {}, 0};
    EXPECT_FALSE(OpenInBrowser("--kiosk", launcher, browser));
    EXPECT_FALSE(OpenInBrowser("file:///etc/passwd", launcher, browser));
    // The address is fine here; the missing browser alone makes the call fail.
    EXPECT_FALSE(OpenInBrowser("http://example.com", launcher, std::nullopt));
    // The browser is left out, but the address is refused anyway, so the result does not depend on
    // what the machine has installed.
    EXPECT_FALSE(OpenInBrowser("-x", launcher));
    EXPECT_TRUE(launcher.launches.empty());
}

}  // namespace
}  // namespace pf
