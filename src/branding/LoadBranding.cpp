/*
 * Turns the text of the decrypted branding file into the values the program shows at start-up:
 * caption, news button, welcome text, banner, links, skin and icon paths. LoadBranding opens the
 * file and hands the document to LoadBrandingFromDocument, which reads the tags into Info and then
 * derives the display values from them. Welcome text, banner and links are drawn at random from
 * numbered entries through the RandomSource that is passed in. PickNewsRow works later, on the
 * finished BrandingInfo alone.
 */
#include <string>
#include <vector>

#include "branding/Branding.h"
#include "common/StringUtils.h"
#include "common/Version.h"
#include "config/TagDocument.h"

namespace pf {

namespace {

// One banner or link entry cut at "^".
struct EntryFields {
    std::string first;   // file name or caption
    std::string second;  // address; empty when the entry has no "^" or nothing after it
};

// "Top offer^address" gives first "Top offer" and second "address". A third field and anything
// after it is dropped, so an address cannot itself contain "^".
EntryFields SplitEntry(std::string_view entry) {
    const std::vector<std::string> fields = SplitByChar('^', entry);
    EntryFields result;
    if (!fields.empty()) {
        result.first = fields[0];
    }
    if (fields.size() > 1) {
        result.second = fields[1];
    }
    return result;
}

// Name1, Name2, ... up to Name16, stopping at the first empty value.
std::vector<std::string> ReadNumberedEntries(TagReader& reader, std::string_view name) {
    std::vector<std::string> entries;
    for (int number = 1; number <= kMaxNumberedEntries; ++number) {
        std::string value = reader.Value(std::string(name) + std::to_string(number));
        // A gap ends the list: with Link1, Link2 and Link4 set, the empty Link3 stops the loop and
        // Link4 is not read.
        if (value.empty()) {
            break;
        }
        entries.push_back(std::move(value));
    }
    return entries;
}

// The result is used directly as an index, so count must be above zero; the callers check that
// their list is not empty first. The source is asked to reseed before each draw.
std::size_t Choose(RandomSource& random, std::size_t count) {
    random.ReseedFromClock();
    return static_cast<std::size_t>(random.Below(count));
}

// Both the publisher id and the base address of the matching type must be set. "Free" is judged by
// the Master values; an empty or unknown type hides the button. The comparison is case-sensitive.
bool ShowsNewsButton(const BrandingInfo& info) {
    const auto set = [](const std::string& value) { return !value.empty(); };
    const std::string& type = info.BranderType;
    if (type == "Master" || type == "Free") {
        return set(info.MasterPublID) && set(info.MasterNewsBaseURL);
    }
    if (type == "Platinum") {
        return set(info.PlatinumPublID) && set(info.PlatinumNewsBaseURL);
    }
    if (type == "Gold") {
        return set(info.GoldPublID) && set(info.GoldNewsBaseURL);
    }
    return false;
}

// The file name part of a banner entry: what follows its last backslash, slash or colon.
std::string_view FileNamePart(std::string_view bannerFile) {
    const std::size_t cut = bannerFile.find_last_of("\\/:");
    return cut == std::string_view::npos ? bannerFile : bannerFile.substr(cut + 1);
}

// "Top.GIF" gives "gif"; a name without a dot, or ending in one, gives an empty string.
std::string ExtensionInLowerCase(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string() : LowerAscii(fileName.substr(dot + 1));
}

// The error_code overload keeps a missing or inaccessible path from throwing: it just counts as no
// file.
bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// Fills the banner fields step by step and leaves early when something is missing, so
// BannerVisible becomes true only once an entry was drawn, it names a file and the stored picture
// exists. The number, address and hand cursor may already be set while the banner stays hidden.
void ApplyBanner(LoadedBranding& loaded, const std::vector<std::string>& banners,
                 const AppFolders& folders, RandomSource& random) {
    loaded.BannerVisible = false;
    if (banners.empty()) {
        return;
    }
    const std::size_t chosen = Choose(random, banners.size());
    const EntryFields fields = SplitEntry(banners[chosen]);
    loaded.Info.BannerFile = fields.first;
    loaded.Info.BannerURL = fields.second;
    // Entries count from 1 in the file and from 0 in the vector: index 2 is entry Banner3, whose
    // picture is stored as banner3.dat.
    loaded.BannerNumber = static_cast<int>(chosen) + 1;
    loaded.BannerHandCursor = !loaded.Info.BannerURL.empty();
    if (loaded.Info.BannerFile.empty()) {
        return;
    }
    const auto stored = folders.Find("banner" + std::to_string(loaded.BannerNumber) + ".dat");
    if (!IsFile(stored)) {
        return;
    }
    // The picture is read where it lies, in the format its entry names; the stored file keeps
    // its name.
    const std::string_view name = FileNamePart(loaded.Info.BannerFile);
    // The view called name points into Info.BannerFile, so that string must not change before the
    // format has been taken from it.
    loaded.BannerVisible = true;
    loaded.BannerPicture = stored;
    loaded.BannerFormat = ExtensionInLowerCase(name);
    loaded.BannerIsGif = LowerAscii(name).find(".gif") != std::string::npos;
}

// Takes the list by value because the first link drawn is erased from it. The second draw then
// sees only the remaining entries and cannot pick the same one again. With a single entry the
// second link stays empty.
void ApplyLinks(LoadedBranding& loaded, std::vector<std::string> links, RandomSource& random) {
    BrandingInfo& info = loaded.Info;
    if (!links.empty()) {
        const std::size_t first = Choose(random, links.size());
        const EntryFields fields = SplitEntry(links[first]);
        info.Link1Caption = fields.first;
        info.Link1URL = fields.second;
        links.erase(links.begin() + static_cast<std::ptrdiff_t>(first));
        if (!links.empty()) {
            const EntryFields second = SplitEntry(links[Choose(random, links.size())]);
            info.Link2Caption = second.first;
            info.Link2URL = second.second;
        }
    }
    // The first caption alone decides: an entry such as "^address" has no caption and hides the
    // links.
    loaded.LinksVisible = !info.Link1Caption.empty();
    loaded.Link1Caption = info.Link1Caption;
    loaded.Link1URL = info.Link1URL;
    loaded.Link2Caption = info.Link2Caption;
    loaded.Link2URL = info.Link2URL;
}

}  // namespace

// Works on a document already opened, so it needs no branding file of its own; folders serves only
// to find the banner picture, skin and icon.
LoadedBranding LoadBrandingFromDocument(const BrandingDocument& document, const AppFolders& folders,
                                        RandomSource& random) {
    LoadedBranding loaded;
    loaded.FileState = document.state;
    loaded.Problem = document.problem;
    // Only a missing file ends here, with the defaults of LoadedBranding and no look at skin or
    // icon. In the other states the text that was obtained is still read, and FileState and
    // Problem tell the caller what went wrong.
    if (document.state == BrandingFileState::Missing) {
        return loaded;
    }

    BrandingInfo& info = loaded.Info;
    TagReader reader(document.text);
    info.ApplicationName = reader.Value("ApplicationName");
    if (!info.ApplicationName.empty()) {
        loaded.Caption = info.ApplicationName + " v" + kCurrentVersion;
    }

    info.BranderCode = reader.Value("BranderCode");
    info.BranderType = reader.Value("BranderType");
    info.AffiliateURL = reader.Value("AffiliateURL");
    info.AffiliateTYPE = reader.Value("AffiliateTYPE");
    info.AffiliateID = reader.Value("AffiliateID");
    // Must follow the reading of AffiliateID; an empty id simply removes the placeholder.
    info.AffiliateURL = ReplaceAll(info.AffiliateURL, "%%AFFILIATEID%%", info.AffiliateID);

    info.MasterNewsBaseURL = reader.Value("MasterNewsBaseURL");
    info.PlatinumNewsBaseURL = reader.Value("PlatinumNewsBaseURL");
    info.GoldNewsBaseURL = reader.Value("GoldNewsBaseURL");
    info.MasterPublID = reader.Value("MasterPublID");
    info.PlatinumPublID = reader.Value("PlatinumPublID");
    info.GoldPublID = reader.Value("GoldPublID");
    loaded.NewsButtonVisible = ShowsNewsButton(info);

    const std::string makeMoney = reader.Value("MakeMoneyButton");
    loaded.MakeMoneyCaption =
        makeMoney.empty() ? std::string(kDesignedMakeMoneyCaption) : makeMoney;

    info.AppHelpURL = reader.Value("AppHelpURL");
    info.CopyrightYears = reader.Value("CopyrightYears");
    info.CopyrightCompany = reader.Value("CopyrightCompany");
    info.AboutText = reader.Value("AboutText");

    const std::vector<std::string> welcomes = ReadNumberedEntries(reader, "Welcome");
    const std::vector<std::string> banners = ReadNumberedEntries(reader, "Banner");
    std::vector<std::string> links = ReadNumberedEntries(reader, "Link");

    // The draws run in a set order: welcome, banner, first link, second link. Changing it may
    // change what a fixed seed selects.
    if (!welcomes.empty()) {
        info.WelcomeHTML = welcomes[Choose(random, welcomes.size())];
    }
    ApplyBanner(loaded, banners, folders, random);
    ApplyLinks(loaded, std::move(links), random);

    if (const auto skin = folders.Find(kSkinFileName); IsFile(skin)) {
        loaded.SkinPath = skin;
    }
    if (const auto icon = folders.Find(kIconFileName); IsFile(icon)) {
        loaded.IconPath = icon;
    }
    loaded.SynonymListPath = reader.Value("SynFileName");
    return loaded;
}

LoadedBranding LoadBranding(const AppFolders& folders, RandomSource& random) {
    return LoadBrandingFromDocument(OpenBrandingFile(folders), folders, random);
}

// For callers that don't need repeatable choices.
LoadedBranding LoadBranding(const AppFolders& folders) {
    FastRandom random;
    return LoadBranding(folders, random);
}

// The rows refer to strings inside info and live only for this call; the NewsRow returned holds
// copies. The base address is not tested, so it may be empty in the result.
std::optional<NewsRow> PickNewsRow(const BrandingInfo& info) {
    const struct {
        const char* type;
        const char* code;
        const std::string& publId;
        const std::string& baseUrl;
    } rows[] = {
        {"Master", "BM", info.MasterPublID, info.MasterNewsBaseURL},
        {"Platinum", "BP", info.PlatinumPublID, info.PlatinumNewsBaseURL},
        {"Gold", "BG", info.GoldPublID, info.GoldNewsBaseURL},
    };
    for (const auto& row : rows) {
        if (info.BranderType == row.type && !row.publId.empty()) {
            return NewsRow{row.code, row.publId, row.baseUrl};
        }
    }
    return std::nullopt;
}

}  // namespace pf
