#pragma once

// The branding file dbsettings.dat in the app folder: an encrypted container of a tag
// document that a publisher writes with the branding tool. The decrypted document holds the
// publisher's ids, so it is only ever worked on in memory, never written to disk in the clear.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "branding/BrandingInfo.h"
#include "common/AppFolder.h"
#include "common/Random.h"

namespace pf {

inline constexpr const char* kBrandingFileName = "dbsettings.dat";
inline constexpr const char* kSkinFileName = "mainskin.dat";
inline constexpr const char* kIconFileName = "main.ico";

// What the main window shows before, or without, a branding file.
inline constexpr const char* kDesignedCaption = "Parafold";
inline constexpr const char* kDesignedMakeMoneyCaption = "Make Money";
inline constexpr const char* kDesignedLinkCaption = "Google";
inline constexpr const char* kDesignedLinkURL = "https://www.google.com/";

// Up to this many Welcome, Banner and Link entries are read.
inline constexpr int kMaxNumberedEntries = 16;

enum class BrandingFileState {
    Missing,               // no branding file: everything as designed
    Read,                  // both checks passed
    WrongPassPhrase,       // written with another pass phrase: every value reads as empty
    AuthenticationFailed,  // damaged or altered: the values are what its bytes decrypt to
    Damaged,               // too short to be a container: every value reads as empty
    Unreadable,            // the file could not be read: every value reads as empty
};

// A branding file, decrypted in memory.
struct BrandingDocument {
    BrandingFileState state = BrandingFileState::Missing;
    std::string text;     // the document's lines, each followed by CR LF
    std::string problem;  // what is wrong with the file, for a user; empty when Read or Missing
};

// Reads and decrypts the branding file: the user's copy when there is one, else the shipped
// one. Never throws: a file that cannot be read is reported in the result.
BrandingDocument OpenBrandingFile(const AppFolders& folders);

// Everything the main window does with the branding file, worked out without the window.
struct LoadedBranding {
    BrandingInfo Info;
    BrandingFileState FileState = BrandingFileState::Missing;
    std::string Problem;  // see BrandingDocument::problem

    // The window's caption: ApplicationName + " v" + the version; none keeps "Parafold".
    std::optional<std::string> Caption;
    bool NewsButtonVisible = true;
    std::string MakeMoneyCaption = kDesignedMakeMoneyCaption;

    // The banner bar. With a picture, BannerPicture is the stored file banner<n>.dat, loaded
    // where it lies, in BannerFormat (BannerFile's extension in lower case, e.g. "gif",
    // "png", "jpg"); BannerIsGif asks for the animated view.
    bool BannerVisible = true;
    int BannerNumber = 0;  // n of the chosen entry, 0 when none was chosen
    std::optional<std::filesystem::path> BannerPicture;
    std::string BannerFormat;
    bool BannerIsGif = false;
    bool BannerHandCursor = false;  // the chosen entry has an address to open

    // The link bar and its two labels (captions and addresses, empty ones included).
    bool LinksVisible = true;
    std::string Link1Caption = kDesignedLinkCaption;
    std::string Link1URL = kDesignedLinkURL;
    std::string Link2Caption = kDesignedLinkCaption;
    std::string Link2URL = kDesignedLinkURL;

    std::optional<std::filesystem::path> SkinPath;  // mainskin.dat, when the publisher gave one
    std::optional<std::filesystem::path> IconPath;  // main.ico, when the publisher gave one

    // The synonym list named by SynFileName; empty means the app folder's synonyms.syn.
    std::string SynonymListPath;
};

// Reads the branding file as the program does at start-up. The random choices (welcome text,
// banner, two links) draw from `random`, reseeded from the clock before each one. Never
// throws: whatever the file holds, the program starts.
LoadedBranding LoadBranding(const AppFolders& folders, RandomSource& random);
LoadedBranding LoadBranding(const AppFolders& folders);

// The same from a decrypted document's text (lines joined with CR LF), for a file in the
// given state.
LoadedBranding LoadBrandingFromDocument(const BrandingDocument& document, const AppFolders& folders,
                                        RandomSource& random);

// The id of the news item opened last; empty without a branding file or without the tag.
std::string ReadLastNewsId(const AppFolders& folders);

enum class StoreOutcome {
    Stored,
    NoBrandingFile,  // nothing is created
    NotStored,       // the file failed its pass phrase or authentication check, or is damaged:
                     // it is left exactly as it was
};

// Records a single-line value under the tag in the branding file: the first line holding the
// opening tag (exact case) is replaced by the entry, or the entry is appended. The file is
// rewritten whole or not at all, always in the user's folder: a shipped file is never changed,
// the user's copy of it takes the new value and is read from then on. A FIFO, a device or a file
// over 64 MiB counts as no branding file. Throws FileError when the file cannot be read or
// written, std::invalid_argument for a tag that is not letters and digits, and TagValueError
// (config/TagDocument.h) for a value that could cut or add entries: a NUL byte, "<%%" or a
// line break. A refused value leaves the file byte for byte as it was.
StoreOutcome StoreBrandingValue(const AppFolders& folders, std::string_view tag,
                                std::string_view value);

StoreOutcome StoreLastNewsId(const AppFolders& folders, std::string_view newsId);

// Records the synonym list in use for the next start.
StoreOutcome StoreSynFileName(const AppFolders& folders, std::string_view synonymListPath);

}  // namespace pf
