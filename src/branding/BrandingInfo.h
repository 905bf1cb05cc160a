#pragma once

#include <optional>
#include <string>

namespace pf {

// The values of the branding file, read once at start-up and kept for the life of the
// program. Every field is empty without a branding file, or when its tag is missing or empty.
struct BrandingInfo {
    std::string ApplicationName;
    std::string BranderCode;
    std::string BranderType;
    std::string AffiliateURL;  // with every "%%AFFILIATEID%%" replaced by AffiliateID
    std::string AffiliateTYPE;
    std::string AffiliateID;
    std::string MasterNewsBaseURL;
    std::string PlatinumNewsBaseURL;
    std::string GoldNewsBaseURL;
    std::string MasterPublID;
    std::string PlatinumPublID;
    std::string GoldPublID;
    std::string AppHelpURL;
    std::string CopyrightYears;
    std::string CopyrightCompany;
    std::string AboutText;
    std::string WelcomeHTML;  // the welcome text chosen
    std::string BannerFile;   // the chosen banner entry: picture's file name ...
    std::string BannerURL;    // ... and the address a click opens
    std::string Link1Caption;
    std::string Link1URL;
    std::string Link2Caption;
    std::string Link2URL;

    bool operator==(const BrandingInfo&) const = default;
};

// The publisher's row of the news service: the brander type names it ("Master", "Platinum"
// or "Gold", exact case) and its publisher id must be set.
struct NewsRow {
    std::string ProductTypeCode;  // "BM", "BP" or "BG"
    std::string PublID;
    std::string NewsBaseURL;
};

// The row that news requests use, or none: then no news request is made at all.
std::optional<NewsRow> PickNewsRow(const BrandingInfo& info);

}  // namespace pf
