/*
 * Checks how branding values are loaded from and stored into an encrypted tag document, with
 * temporary folders standing for the program's folder. A test typically builds lines with
 * TagEntry, encrypts them through WriteBrandingFile, calls LoadBranding or a store function, then
 * compares the result, the file's bytes and the folder listing. LoadBranding searches forward from
 * the last tag it found, so the order of lines in a test document matters. ScriptedRandom fixes
 * the random picks and logs the requests. Loading reports trouble in FileState, while storing
 * returns a StoreOutcome or throws.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "common/FileError.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using Lines = std::vector<std::string>;
using test::ReadBytes;
using test::TempDir;

// Eleven letters: never the build's ten-letter pass phrase, and of the same strength.
constexpr const char* kOtherPassPhrase = "elevenwords";

// Joins the lines with CR LF and encrypts them under the pass phrase LoadBranding expects. A
// second call for the same folder replaces the document, which some tests use to try two documents
// in turn.
void WriteBrandingFile(const TempDir& dir, const Lines& lines) {
    EncryptToContainerFile(JoinLinesCrLf(lines), dir / kBrandingFileName, BrandingPassPhrase());
}

// Decrypts the file again so that a test can compare single lines after a store. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
Lines BrandingFileLines(const TempDir& dir) {
    const auto decrypted = DecryptContainerFile(dir / kBrandingFileName, BrandingPassPhrase());
    EXPECT_EQ(decrypted.check, CipherResult::Ok);
    return SplitLines(decrypted.plain);
}

// A directory iterator gives no guaranteed order, so the names go into a set. Comparing the whole
// set also catches additional files, such as a decrypted copy or a temporary file left behind.
std::set<std::string> FileNames(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Every tag, in the order the program reads them.
Lines FullDocument() {
    // Several tests lean on details of this list. SynFileName stands last so that pop_back can
    // remove it, AboutText spans two lines to show that a value may hold a line break, and
    // AffiliateURL mixes two spellings of its placeholder.
    return {
        TagEntry("ApplicationName", "Example Writer"),
        TagEntry("BranderCode", "EW-7"),
        TagEntry("BranderType", "Platinum"),
        TagEntry("AffiliateURL",
                 "https://shop.example/?a=%%AFFILIATEID%%&b=%%AFFILIATEID%%&c=%%affiliateid%%"),
        TagEntry("AffiliateTYPE", "cb"),
        TagEntry("AffiliateID", "pub42"),
        TagEntry("MasterNewsBaseURL", "http://master.example/news/"),
        TagEntry("PlatinumNewsBaseURL", "http://platinum.example/news/"),
        TagEntry("GoldNewsBaseURL", "http://gold.example/news/"),
        TagEntry("MasterPublID", "m-1"),
        TagEntry("PlatinumPublID", "p-2"),
        TagEntry("GoldPublID", "g-3"),
        TagEntry("MakeMoneyButton", "Earn Now"),
        TagEntry("AppHelpURL", "http://help.example/"),
        TagEntry("CopyrightYears", "2024-2026"),
        TagEntry("CopyrightCompany", "Example Ltd"),
        "<%%AboutText%%>First line of about",
        "second line<%%/AboutText%%>",
        TagEntry("Welcome1", "<h1>Welcome</h1>"),
        TagEntry("Banner1", "top.png^http://banner.example/"),
        TagEntry("Link1", "Example Home^http://example.org/"),
        TagEntry("SynFileName", "/home/user/lists/mine.syn"),
    };
}

// Answers the random choices from a script and records how it was asked.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint64_t> picks) : picks_(std::move(picks)) {}

    // Hands out the scripted picks in turn and 0 once they run out, so an empty script takes the
    // first entry of each list. A pick must be below count, which means that a draw over an empty
    // list fails the test too.
    std::uint64_t Below(std::uint64_t count) override {
        log.push_back("below " + std::to_string(count));
        const std::uint64_t pick = next_ < picks_.size() ? picks_[next_++] : 0;
        EXPECT_LT(pick, count);
        return pick;
    }
    void ReseedFromClock() override { log.push_back("reseed"); }

    // Reseeds and draws share one log, so a test can check how the two kinds of call interleave as
    // well as the limits asked for.
    std::vector<std::string> log;

private:
    std::vector<std::uint64_t> picks_;
    std::size_t next_ = 0;
};

// Without picks, each draw yields 0 and the lowest-numbered entry is chosen. Tests that need to
// inspect the log afterwards create their own ScriptedRandom, because this one is gone when the
// function returns.
LoadedBranding Load(const TempDir& dir, std::vector<std::uint64_t> picks = {}) {
    ScriptedRandom random(std::move(picks));
    return LoadBranding(dir.path(), random);
}

// --- LoadBranding --------------------------------------------------------------------------------

TEST(LoadBranding, WithoutABrandingFileTheWindowKeepsItsDesign) {
    TempDir dir;
    dir.Write(kSkinFileName, "QWidget {}");  // publisher files count only with a branding file
    dir.Write("banner1.dat", "picture");
    const LoadedBranding loaded = Load(dir);
    EXPECT_EQ(loaded.FileState, BrandingFileState::Missing);
    // A missing file leaves Info empty, yet the fields the window uses still carry the designed
    // captions and addresses. That is why the two are checked separately here.
    EXPECT_EQ(loaded.Info, BrandingInfo{});
    EXPECT_FALSE(loaded.Caption.has_value());
    EXPECT_TRUE(loaded.NewsButtonVisible);
    EXPECT_EQ(loaded.MakeMoneyCaption, "Make Money");
    EXPECT_TRUE(loaded.BannerVisible);
    EXPECT_FALSE(loaded.BannerPicture.has_value());
    EXPECT_TRUE(loaded.LinksVisible);
    EXPECT_EQ(loaded.Link1Caption, "Google");
    EXPECT_EQ(loaded.Link2Caption, "Google");
    EXPECT_EQ(loaded.Link1URL, "https://www.google.com/");
    EXPECT_EQ(loaded.Link2URL, "https://www.google.com/");
    EXPECT_FALSE(loaded.SkinPath.has_value());
    EXPECT_FALSE(loaded.IconPath.has_value());
    EXPECT_EQ(loaded.SynonymListPath, "");
}

TEST(LoadBranding, ReadsEveryTagOfAFileInTagOrder) {
    TempDir dir;
    WriteBrandingFile(dir, FullDocument());
    dir.Write("banner1.dat", "png bytes");
    dir.Write(kSkinFileName, "QWidget {}");
    dir.Write(kIconFileName, "icon");
    const LoadedBranding loaded = Load(dir);

    const BrandingInfo& info = loaded.Info;
    EXPECT_EQ(loaded.FileState, BrandingFileState::Read);
    EXPECT_EQ(loaded.Problem, "");
    EXPECT_EQ(info.ApplicationName, "Example Writer");
    EXPECT_EQ(loaded.Caption, "Example Writer v2.0");
    EXPECT_EQ(info.BranderCode, "EW-7");
    EXPECT_EQ(info.BranderType, "Platinum");
    // The placeholder is matched with exact case: both %%AFFILIATEID%% become pub42 and the
    // lower-case one stays. AffiliateID stands after AffiliateURL in the document, so the
    // replacement has to wait until both have been read.
    EXPECT_EQ(info.AffiliateURL, "https://shop.example/?a=pub42&b=pub42&c=%%affiliateid%%");
    EXPECT_EQ(info.AffiliateTYPE, "cb");
    EXPECT_EQ(info.AffiliateID, "pub42");
    EXPECT_EQ(info.MasterNewsBaseURL, "http://master.example/news/");
    EXPECT_EQ(info.PlatinumNewsBaseURL, "http://platinum.example/news/");
    EXPECT_EQ(info.GoldNewsBaseURL, "http://gold.example/news/");
    EXPECT_EQ(info.MasterPublID, "m-1");
    EXPECT_EQ(info.PlatinumPublID, "p-2");
    EXPECT_EQ(info.GoldPublID, "g-3");
    EXPECT_TRUE(loaded.NewsButtonVisible);
    EXPECT_EQ(loaded.MakeMoneyCaption, "Earn Now");
    EXPECT_EQ(info.AppHelpURL, "http://help.example/");
    EXPECT_EQ(info.CopyrightYears, "2024-2026");
    EXPECT_EQ(info.CopyrightCompany, "Example Ltd");
    EXPECT_EQ(info.AboutText, "First line of about\r\nsecond line");
    EXPECT_EQ(info.WelcomeHTML, "<h1>Welcome</h1>");
    EXPECT_EQ(info.BannerFile, "top.png");
    EXPECT_EQ(info.BannerURL, "http://banner.example/");
    EXPECT_TRUE(loaded.BannerVisible);
    // The picture is looked up by entry number, as banner1.dat, not under the name in the tag.
    // That name, top.png, only supplies the format.
    EXPECT_EQ(loaded.BannerPicture, dir / "banner1.dat");
    EXPECT_EQ(loaded.BannerFormat, "png");
    EXPECT_FALSE(loaded.BannerIsGif);
    EXPECT_TRUE(loaded.BannerHandCursor);
    EXPECT_EQ(info.Link1Caption, "Example Home");
    EXPECT_EQ(info.Link1URL, "http://example.org/");
    EXPECT_TRUE(loaded.LinksVisible);
    EXPECT_EQ(loaded.Link1Caption, "Example Home");
    EXPECT_EQ(loaded.Link2Caption, "");  // a single link leaves the second label empty
    EXPECT_EQ(loaded.Link2URL, "");
    EXPECT_EQ(loaded.SkinPath, dir / kSkinFileName);
    EXPECT_EQ(loaded.IconPath, dir / kIconFileName);
    EXPECT_EQ(loaded.SynonymListPath, "/home/user/lists/mine.syn");
    // Loading must leave the folder as it was, with no decrypted document or unpacked picture
    // beside the four files written above.
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{kBrandingFileName, "banner1.dat",
                                                     kSkinFileName, kIconFileName}));
}

// The button shows when the row for the brander type has both a publisher id and an address. Types
// are compared with exact case, and Free uses the master row, so a complete gold row does not help
// it. Platinum stays hidden here because its own row is absent, even with the other two filled.
TEST(LoadBranding, NewsButtonFollowsTheBranderTypeAndItsRow) {
    const struct {
        const char* type;
        const char* masterId;
        const char* masterUrl;
        const char* goldId;
        const char* goldUrl;
        bool visible;
    } cases[] = {
        {"Master", "m", "http://m/", "", "", true},
        {"master", "m", "http://m/", "", "", false},
        {"Master", "m", "", "", "", false},
        {"Free", "m", "http://m/", "", "", true},
        {"Free", "", "", "g", "http://g/", false},
        {"Gold", "m", "http://m/", "g", "http://g/", true},
        {"Gold", "m", "http://m/", "", "http://g/", false},
        {"Platinum", "m", "http://m/", "g", "http://g/", false},
        {"", "m", "http://m/", "g", "http://g/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type '" << c.type << "' master '" << c.masterId
                                        << "' gold '" << c.goldId << "' " << c.goldUrl);
        TempDir dir;
        // These entries follow the order in which the program reads the tags. In another order
        // some would lie behind the position reached and come back empty, and a case could then
        // pass or fail for the wrong reason.
        WriteBrandingFile(
            dir, {TagEntry("BranderType", c.type), TagEntry("MasterNewsBaseURL", c.masterUrl),
                  TagEntry("GoldNewsBaseURL", c.goldUrl), TagEntry("MasterPublID", c.masterId),
                  TagEntry("GoldPublID", c.goldId)});
        EXPECT_EQ(Load(dir).NewsButtonVisible, c.visible);
    }
}

// The welcome texts are read before the banners. Once Welcome1 is found, the search goes on behind
// it, so the Banner1 entry on the line above is out of reach and the banner stays hidden although
// banner1.dat exists.
TEST(LoadBranding, TagsBeforeThePositionReachedAreNotFound) {
    TempDir dir;
    WriteBrandingFile(dir,
                      {
                          TagEntry("Banner1", "top.png^http://b/"), TagEntry("Welcome1", "first"),
                          TagEntry("Welcome3", "third"),  // no Welcome2: not read
                      });
    dir.Write("banner1.dat", "png");
    const LoadedBranding loaded = Load(dir, {0, 0});
    EXPECT_EQ(loaded.Info.WelcomeHTML, "first");
    EXPECT_EQ(loaded.Info.BannerFile, "");
    EXPECT_FALSE(loaded.BannerVisible);
    EXPECT_FALSE(loaded.LinksVisible);

    // A tag read early that stands late hides everything before it from the later reads.
    WriteBrandingFile(dir, {TagEntry("Welcome1", "first"), TagEntry("ApplicationName", "Late")});
    // ApplicationName is the first tag read but stands on the second line here. Finding it moves
    // the position past Welcome1, which then counts as absent.
    const LoadedBranding late = Load(dir);
    EXPECT_EQ(late.Caption, "Late v2.0");
    EXPECT_EQ(late.Info.WelcomeHTML, "");
}

// An empty application name or button caption counts as not given and falls back to the design.
// The news button, banner and links have no such fallback once a branding file has been read, so
// they are hidden.
TEST(LoadBranding, EmptyValuesKeepTheDesignedCaptionsWhereTheyHaveOne) {
    TempDir dir;
    WriteBrandingFile(dir, {TagEntry("ApplicationName", ""), TagEntry("MakeMoneyButton", "")});
    const LoadedBranding loaded = Load(dir);
    EXPECT_FALSE(loaded.Caption.has_value());  // the window keeps "Parafold"
    EXPECT_EQ(loaded.MakeMoneyCaption, "Make Money");
    EXPECT_FALSE(loaded.NewsButtonVisible);
    EXPECT_FALSE(loaded.BannerVisible);
    EXPECT_FALSE(loaded.LinksVisible);
    // Compare this with a missing branding file, where the same field holds "Google". The designed
    // links apply only when there is no file.
    EXPECT_EQ(loaded.Link1Caption, "");
}

TEST(LoadBranding, EachChoiceIsReseededAndDrawnOverItsEntries) {
    TempDir dir;
    WriteBrandingFile(dir, {
                               TagEntry("Welcome1", "w1"),
                               TagEntry("Welcome2", "w2"),
                               TagEntry("Welcome3", "w3"),
                               TagEntry("Banner1", "one.png^http://1/"),
                               TagEntry("Banner2", "Logo.GIF^http://2/"),
                               TagEntry("Link1", "L1^http://l1/"),
                               TagEntry("Link2", "L2^http://l2/"),
                               TagEntry("Link3", "L3^http://l3/"),
                               TagEntry("Link4", "L4^http://l4/"),
                           });
    dir.Write("banner2.dat", "GIF89a");
    // The picks are indexes from 0, used in the order welcome, banner, first link, second link. So
    // 2 of three welcomes gives w3, 1 of two banners gives Banner2, and 1 of four links gives L2.
    ScriptedRandom random({2, 1, 1, 1});
    const LoadedBranding loaded = LoadBranding(dir.path(), random);
    // A reseed comes before each draw, including the second link's. That last draw runs over 3
    // entries instead of 4 because the first link has already been taken out.
    EXPECT_EQ(random.log, (std::vector<std::string>{"reseed", "below 3", "reseed", "below 2",
                                                    "reseed", "below 4", "reseed", "below 3"}));
    EXPECT_EQ(loaded.Info.WelcomeHTML, "w3");
    // Link2 was drawn first and left the list, so pick 1 of the rest {L1, L3, L4} is L3.
    EXPECT_EQ(loaded.Info.Link1Caption, "L2");
    EXPECT_EQ(loaded.Info.Link2Caption, "L3");
    EXPECT_EQ(loaded.Info.Link2URL, "http://l3/");

    // Banner2 with its extension in capitals: the stored picture is shown animated, in place.
    EXPECT_EQ(loaded.BannerNumber, 2);
    EXPECT_EQ(loaded.Info.BannerFile, "Logo.GIF");
    EXPECT_EQ(loaded.BannerPicture, dir / "banner2.dat");
    EXPECT_EQ(loaded.BannerFormat, "gif");
    EXPECT_TRUE(loaded.BannerIsGif);
    EXPECT_TRUE(loaded.BannerVisible);
    EXPECT_EQ(FileNames(dir), (std::set<std::string>{kBrandingFileName, "banner2.dat"}));
}

// With two entries, the second link is whatever the first draw left over, so the captions must
// differ for each seed. Forty seeds are tried so that both A and B turn up as the first link,
// which shows that the draw is not stuck on one entry.
TEST(LoadBranding, TheTwoLinksAreNeverTheSameEntry) {
    TempDir dir;
    WriteBrandingFile(dir, {TagEntry("Link1", "A^a"), TagEntry("Link2", "B^b")});
    std::set<std::string> firstLinks;
    for (std::uint64_t seed = 0; seed < 40; ++seed) {
        FixedRandom random(seed);
        const LoadedBranding loaded = LoadBranding(dir.path(), random);
        EXPECT_NE(loaded.Info.Link1Caption, loaded.Info.Link2Caption);
        firstLinks.insert(loaded.Info.Link1Caption);
    }
    EXPECT_EQ(firstLinks, (std::set<std::string>{"A", "B"}));
}

// The text before "^" names the picture and the text after it is the address. The banner is
// visible only if a picture is named and banner1.dat exists, whereas the hand cursor depends on
// the address alone, so it can be set for a hidden banner. A name without an extension still
// shows, with an empty format.
TEST(LoadBranding, BannerEntriesOfEveryShape) {
    const struct {
        const char* entry;
        bool pictureStored;
        bool visible;
        const char* format;
        bool gif;
        bool handCursor;
    } cases[] = {
        {"C:\\pics\\top.jpg^http://b/", true, true, "jpg", false, true},
        {"pics/anim.gif^http://b/", true, true, "gif", true, true},
        {"top.png", true, true, "png", false, false},  // no "^": no address
        {"top.png^", true, true, "png", false, false},
        {"^http://b/", true, false, "", false, true},          // no picture named
        {"top.png^http://b/", false, false, "", false, true},  // picture not stored
        {"noextension^http://b/", true, true, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TempDir dir;
        WriteBrandingFile(dir, {TagEntry("Banner1", c.entry)});
        if (c.pictureStored) {
            dir.Write("banner1.dat", "picture");
        }
        const LoadedBranding loaded = Load(dir);
        EXPECT_EQ(loaded.BannerVisible, c.visible);
        EXPECT_EQ(loaded.BannerPicture.has_value(), c.visible);
        EXPECT_EQ(loaded.BannerFormat, c.format);
        EXPECT_EQ(loaded.BannerIsGif, c.gif);
        EXPECT_EQ(loaded.BannerHandCursor, c.handCursor);
    }
}

// An entry without "^" is all caption. The link bar depends on the caption and not on the address,
// so a caption alone shows the bar, while an address alone is read but leaves the bar hidden.
TEST(LoadBranding, LinkEntriesWithoutAnAddressGiveAnEmptyOne) {
    TempDir dir;
    WriteBrandingFile(dir, {TagEntry("Link1", "Only a caption")});
    const LoadedBranding loaded = Load(dir);
    EXPECT_TRUE(loaded.LinksVisible);
    EXPECT_EQ(loaded.Link1Caption, "Only a caption");
    EXPECT_EQ(loaded.Link1URL, "");

    WriteBrandingFile(dir, {TagEntry("Link1", "^http://nocaption/")});
    const LoadedBranding noCaption = Load(dir);
    EXPECT_FALSE(noCaption.LinksVisible);  // the bar shows only with a caption
    EXPECT_EQ(noCaption.Link1URL, "http://nocaption/");
}

TEST(LoadBranding, MalformedDocumentsStillLoad) {
    // Shared by the document and the expected result of the huge value case, which checks that a
    // value of five million characters comes back whole.
    const std::string huge(5'000'000, 'x');
    // In the first case ApplicationName has no end tag and reads as empty, but the search position
    // is not lost and BranderType is still found. In the repeated case the search for BranderType
    // passes over the second name. The NUL is built with an explicit length, since a plain literal
    // would give an empty string.
    const struct {
        const char* what;
        Lines lines;
        const char* name;
        const char* type;
        std::string about;
    } cases[] = {
        {"unterminated tag skips to the next",
         {"<%%ApplicationName%%>No end", TagEntry("BranderType", "Gold")},
         "",
         "Gold",
         ""},
        {"repeated tag: the first counts",
         {TagEntry("ApplicationName", "One"), TagEntry("ApplicationName", "Two"),
          TagEntry("BranderType", "Master")},
         "One",
         "Master",
         ""},
        {"tags in another case are found",
         {"<%%applicationname%%>Lower<%%/APPLICATIONNAME%%>"},
         "Lower",
         "",
         ""},
        {"a huge value",
         {TagEntry("ApplicationName", "Big"), TagEntry("AboutText", huge)},
         "Big",
         "",
         huge},
        {"no tags at all", {"just text", "more text"}, "", "", ""},
        {"NUL ends the text",
         {TagEntry("ApplicationName", "Before"),
          std::string("\0", 1) + TagEntry("BranderType", "Gold")},
         "Before",
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBrandingFile(dir, c.lines);
        const LoadedBranding loaded = Load(dir);
        EXPECT_EQ(loaded.FileState, BrandingFileState::Read);
        EXPECT_EQ(loaded.Info.ApplicationName, c.name);
        EXPECT_EQ(loaded.Info.BranderType, c.type);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both values on failure, which
        // for the huge case means millions of characters.
        EXPECT_TRUE(loaded.Info.AboutText == c.about);
    }
}

// A damaged file must not stop the program from starting. LoadBranding sets FileState and Problem
// and keeps what could still be decrypted, so a file that fails authentication can yield its early
// tags.
TEST(LoadBranding, BrokenBrandingFilesStartTheProgramWithEmptyValues) {
    TempDir source;
    WriteBrandingFile(source, FullDocument());
    const std::string good = ReadBytes(source / kBrandingFileName);
    std::string tampered = good;
    tampered[200] ^= 0x01;  // inside the encrypted data, past the application's name

    // Half of the file is enough to recover the name, because ApplicationName is the first entry
    // of the document. Plain text fails earlier, at the pass phrase check, so nothing is read from
    // it.
    const struct {
        const char* what;
        std::string bytes;
        BrandingFileState state;
        const char* name;  // what still reads
    } cases[] = {
        {"empty file", "", BrandingFileState::Damaged, ""},
        {"shorter than salt, value and code", good.substr(0, 19), BrandingFileState::Damaged, ""},
        {"truncated", good.substr(0, good.size() / 2), BrandingFileState::AuthenticationFailed,
         "Example Writer"},
        {"tampered", tampered, BrandingFileState::AuthenticationFailed, "Example Writer"},
        {"plain text, not a container", JoinLinesCrLf(FullDocument()),
         BrandingFileState::WrongPassPhrase, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write(kBrandingFileName, c.bytes);
        const LoadedBranding loaded = Load(dir);
        EXPECT_EQ(loaded.FileState, c.state);
        EXPECT_NE(loaded.Problem, "");
        EXPECT_EQ(loaded.Info.ApplicationName, c.name);
        // Loading must not repair, replace or empty a file it could not read properly.
        EXPECT_EQ(ReadBytes(dir / kBrandingFileName), c.bytes);
    }

    TempDir otherPassPhrase;
    EncryptToContainerFile(JoinLinesCrLf(FullDocument()), otherPassPhrase / kBrandingFileName,
                           kOtherPassPhrase);
    const LoadedBranding wrong = Load(otherPassPhrase);
    EXPECT_EQ(wrong.FileState, BrandingFileState::WrongPassPhrase);
    EXPECT_EQ(wrong.Info, BrandingInfo{});
    // A file that cannot be decrypted still counts as present, so the button and links are hidden
    // instead of falling back to the design as they do for a missing file.
    EXPECT_FALSE(wrong.NewsButtonVisible);
    EXPECT_FALSE(wrong.LinksVisible);

    TempDir folderInTheWay;
    // A folder under the branding file's name makes the read itself fail. This is reported as
    // Unreadable, not Missing, and the message has to name the file.
    std::filesystem::create_directory(folderInTheWay / kBrandingFileName);
    const LoadedBranding unreadable = Load(folderInTheWay);
    EXPECT_EQ(unreadable.FileState, BrandingFileState::Unreadable);
    EXPECT_NE(unreadable.Problem.find(kBrandingFileName), std::string::npos);
}

// --- reading and storing single values -----------------------------------------------------

TEST(StoreBranding, SynFileNameIsAppendedThenReplacedAndReadAtTheNextStart) {
    TempDir dir;
    Lines lines = FullDocument();
    // FullDocument ends with SynFileName, so dropping the last line leaves a document without that
    // tag and the first store has to append it.
    lines.pop_back();  // no SynFileName
    WriteBrandingFile(dir, lines);

    EXPECT_EQ(StoreSynFileName(dir.path(), "/lists/first.syn"), StoreOutcome::Stored);
    Lines expected = lines;
    // Written out instead of built with TagEntry, so that the stored form is checked independently
    // of the helper that makes the other lines.
    expected.push_back("<%%SynFileName%%>/lists/first.syn<%%/SynFileName%%>");
    EXPECT_EQ(BrandingFileLines(dir), expected);

    EXPECT_EQ(StoreSynFileName(dir.path(), "/lists/second.syn"), StoreOutcome::Stored);
    // The second store must replace the entry where it stands. Appending again would leave two
    // entries, and the reader takes the first, which would be the old path.
    expected.back() = "<%%SynFileName%%>/lists/second.syn<%%/SynFileName%%>";
    EXPECT_EQ(BrandingFileLines(dir), expected);
    EXPECT_EQ(Load(dir).SynonymListPath, "/lists/second.syn");
    EXPECT_EQ(FileNames(dir), std::set<std::string>{kBrandingFileName});  // nothing in the clear
}

// LastNewsId is placed before ApplicationName, the first tag LoadBranding looks for.
// ReadLastNewsId must therefore search the document by itself, independent of the order that
// LoadBranding follows.
TEST(StoreBranding, LastNewsIdReadsBackWhereverItStands) {
    TempDir dir;
    Lines lines = FullDocument();
    lines.insert(lines.begin(), TagEntry("LastNewsId", "7"));
    WriteBrandingFile(dir, lines);
    EXPECT_EQ(ReadLastNewsId(dir.path()), "7");

    EXPECT_EQ(StoreLastNewsId(dir.path(), "12"), StoreOutcome::Stored);
    EXPECT_EQ(ReadLastNewsId(dir.path()), "12");
    // The entry keeps its place at the front when its value changes from 7 to 12; it is not
    // removed and added again at the end.
    EXPECT_EQ(BrandingFileLines(dir).front(), "<%%LastNewsId%%>12<%%/LastNewsId%%>");
    EXPECT_EQ(Load(dir).Info.ApplicationName, "Example Writer");  // the rest is kept
    EXPECT_EQ(FileNames(dir), std::set<std::string>{kBrandingFileName});
}

// Storing updates an existing branding file but does not create one. Otherwise an unbranded
// program would find a nearly empty document at its next start and lose its designed links and
// banner.
TEST(StoreBranding, NoBrandingFileMeansNothingReadAndNothingCreated) {
    TempDir dir;
    EXPECT_EQ(ReadLastNewsId(dir.path()), "");
    EXPECT_EQ(StoreLastNewsId(dir.path(), "5"), StoreOutcome::NoBrandingFile);
    EXPECT_EQ(StoreSynFileName(dir.path(), "/x.syn"), StoreOutcome::NoBrandingFile);
    EXPECT_TRUE(FileNames(dir).empty());
}

// Loading accepts what it can get from a file that fails authentication, but storing refuses it.
// Encrypting the text again would give damaged contents a valid code and hide the damage from
// later checks.
TEST(StoreBranding, FilesFailingTheirChecksAreLeftUntouched) {
    TempDir source;
    WriteBrandingFile(source, FullDocument());
    std::string tampered = ReadBytes(source / kBrandingFileName);
    tampered[25] ^= 0x10;
    TempDir otherPassPhrase;
    // The other container is made under a different name only to obtain its bytes, which the loop
    // then writes under the branding file's name.
    EncryptToContainerFile(JoinLinesCrLf(FullDocument()), otherPassPhrase / "x.dat",
                           kOtherPassPhrase);

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"tampered", tampered},
        {"another pass phrase", ReadBytes(otherPassPhrase / "x.dat")},
        {"too short", "short"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write(kBrandingFileName, c.bytes);
        EXPECT_EQ(StoreLastNewsId(dir.path(), "99"), StoreOutcome::NotStored);
        EXPECT_EQ(StoreSynFileName(dir.path(), "/x.syn"), StoreOutcome::NotStored);
        // Checked after both stores, so neither may have touched the file. The listing below also
        // rules out a temporary file left over from an abandoned write.
        EXPECT_EQ(ReadBytes(dir / kBrandingFileName), c.bytes);
        EXPECT_EQ(FileNames(dir), std::set<std::string>{kBrandingFileName});
    }
}

// Values and tag names are checked before anything is written. The path here would add a second
// ApplicationName entry on a line of its own, and a tag name that is empty or contains a space is
// refused as well.
TEST(StoreBranding, RefusesValuesThatWouldBreakTheDocument) {
    TempDir dir;
    WriteBrandingFile(dir, FullDocument());
    const std::string before = ReadBytes(dir / kBrandingFileName);
    EXPECT_THROW(StoreSynFileName(dir.path(), "/a.syn\r\n<%%ApplicationName%%>X"),
                 std::invalid_argument);
    EXPECT_THROW(StoreBrandingValue(dir.path(), "Bad Tag", "1"), std::invalid_argument);
    EXPECT_THROW(StoreBrandingValue(dir.path(), "", "1"), std::invalid_argument);
    EXPECT_EQ(ReadBytes(dir / kBrandingFileName), before);

    TempDir folderInTheWay;
    std::filesystem::create_directory(folderInTheWay / kBrandingFileName);
    // Storing throws when the file cannot be read at all, unlike LoadBranding, which reports the
    // same situation as Unreadable, and unlike a container that fails its checks, which gives
    // NotStored.
    EXPECT_THROW(StoreLastNewsId(folderInTheWay.path(), "1"), FileError);
}

TEST(StoreBranding, AValueThatWouldCutOrAddEntriesIsRefusedAndTheFileKeptByteForByte) {
    using Store = StoreOutcome (*)(const std::filesystem::path&, std::string_view);
    // Lambdas without captures convert to the plain function pointer type Store, so both functions
    // fit into one column of the table.
    const Store lastNewsId = [](const std::filesystem::path& folder, std::string_view value) {
        return StoreLastNewsId(folder, value);
    };
    const Store synFileName = [](const std::filesystem::path& folder, std::string_view value) {
        return StoreSynFileName(folder, value);
    };
    // Values with a NUL need their length spelled out, or the string would stop in front of it.
    // "/lists/" has 7 characters, the NUL is 1 and ".syn" has 4, which makes 12.
    const struct {
        const char* tag;
        Store store;
        std::string value;
        const char* reason;
    } cases[] = {
        // A record id as a news service may send it: stored, the NUL would end the document.
        {"LastNewsId", lastNewsId, std::string("12\0x", 4), "NUL"},
        {"LastNewsId", lastNewsId, "12\r", "single line"},
        {"LastNewsId", lastNewsId, "12<%%BranderType%%>Master", "<%%"},
        {"SynFileName", synFileName, "/lists/a.syn\nApplicationName", "single line"},
        {"SynFileName", synFileName, std::string("/lists/\0.syn", 12), "NUL"},
        {"SynFileName", synFileName, "/lists/<%%/SynFileName%%>.syn", "<%%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        TempDir dir;
        Lines lines = FullDocument();
        // With LastNewsId on the first line, a NUL stored in it would end the document before
        // ApplicationName and hide all the branding. The reads after the refused store would show
        // that.
        lines.insert(lines.begin(), TagEntry("LastNewsId", "7"));
        WriteBrandingFile(dir, lines);
        const std::string before = ReadBytes(dir / kBrandingFileName);
        // Caught by hand instead of with EXPECT_THROW because the message matters too: it has to
        // name the tag and the reason for the refusal. Reaching the line after the store means
        // that nothing was thrown.
        try {
            c.store(dir.path(), c.value);
            ADD_FAILURE() << "stored a value holding " << c.reason;
        } catch (const TagValueError& error) {
            EXPECT_NE(std::string(error.what()).find(c.tag), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
        EXPECT_EQ(ReadBytes(dir / kBrandingFileName), before);
        EXPECT_EQ(FileNames(dir), std::set<std::string>{kBrandingFileName});
        const LoadedBranding loaded = Load(dir);
        EXPECT_EQ(loaded.Info.BranderType, "Platinum");
        EXPECT_EQ(loaded.SynonymListPath, "/home/user/lists/mine.syn");
        EXPECT_EQ(ReadLastNewsId(dir.path()), "7");
    }
}

TEST(StoreBranding, FifosDevicesAndHugeFilesCountAsNoBrandingFile) {
    // Opening a FIFO without a writer would block start-up for good, /dev/zero would be read
    // until memory runs out; the test program has a CTest time-out should either be opened.
    TempDir fifo;
    ASSERT_EQ(::mkfifo((fifo / kBrandingFileName).c_str(), 0600), 0);
    TempDir zero;
    std::filesystem::create_symlink("/dev/zero", zero / kBrandingFileName);
    TempDir huge;
    WriteBrandingFile(huge, FullDocument());
    // One byte over the limit is the smallest size that must be refused. Only the size is wrong,
    // since the file starts out as a valid container.
    std::filesystem::resize_file(huge / kBrandingFileName, kMaxDocumentFileSize + 1);

    for (const TempDir* dir : {&fifo, &zero, &huge}) {
        const auto path = *dir / kBrandingFileName;
        SCOPED_TRACE(path.string());
        // symlink_status looks at the link itself and does not follow it to /dev/zero. A store
        // that put a regular file in place of the link or the FIFO would change this type and fail
        // the comparison below.
        const auto kind = std::filesystem::symlink_status(path).type();
        const LoadedBranding loaded = Load(*dir);
        EXPECT_EQ(loaded.FileState, BrandingFileState::Missing);
        EXPECT_EQ(loaded.Problem, "");
        EXPECT_EQ(loaded.Info, BrandingInfo{});
        // These files are treated exactly as if none were there: the designed link stays and no
        // problem is reported, in contrast to a damaged container.
        EXPECT_EQ(loaded.Link1Caption, "Google");
        EXPECT_EQ(ReadLastNewsId(dir->path()), "");
        EXPECT_EQ(StoreLastNewsId(dir->path(), "3"), StoreOutcome::NoBrandingFile);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind);  // not replaced
        EXPECT_EQ(FileNames(*dir), std::set<std::string>{kBrandingFileName});
    }
}

// PickNewsRow goes by the publisher id alone. Platinum has an id but no address and still gets a
// row, while Gold has an address but no id and gets none. Free gets no row either, although the
// news button accepts the master row for it.
TEST(NewsRow, PicksTheRowOfTheBranderTypeWithAPublisherId) {
    BrandingInfo info;
    info.MasterPublID = "m";
    info.MasterNewsBaseURL = "http://m/";
    info.PlatinumPublID = "p";
    info.GoldNewsBaseURL = "http://g/";
    const struct {
        const char* type;
        std::optional<std::string> code;
        const char* publId;
        const char* url;
    } cases[] = {
        {"Master", "BM", "m", "http://m/"},
        {"Platinum", "BP", "p", ""},     // the address is not checked beforehand
        {"Gold", std::nullopt, "", ""},  // no publisher id
        {"master", std::nullopt, "", ""},
        {"Free", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        info.BranderType = c.type;
        const auto row = PickNewsRow(info);
        // Must be an ASSERT: c.code is dereferenced below, which is valid only if it holds a value
        // whenever row does.
        ASSERT_EQ(row.has_value(), c.code.has_value());
        if (row) {
            EXPECT_EQ(row->ProductTypeCode, *c.code);
            EXPECT_EQ(row->PublID, c.publId);
            EXPECT_EQ(row->NewsBaseURL, c.url);
        }
    }
}

}  // namespace
}  // namespace pf
