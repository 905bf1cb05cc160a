#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "branding/Branding.h"
#include "common/Random.h"
#include "common/TextFile.h"

namespace pf::fuzz {

int FuzzBrandingDocument(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    BrandingDocument document;
    document.state = BrandingFileState::Read;
    document.text = JoinLinesCrLf(SplitLines(bytes));
    // A folder that does not exist: the banner pictures, skin and icon are looked for and
    // not found, so nothing outside the input decides the result.
    const std::filesystem::path appFolder = "/nonexistent/parafold-fuzz";
    FixedRandom random(size);
    const LoadedBranding loaded = LoadBrandingFromDocument(document, appFolder, random);

    Require(loaded.LinksVisible == !loaded.Info.Link1Caption.empty(),
            "the link bar shows exactly when there is a first link");
    Require(!loaded.BannerPicture.has_value(), "no banner picture without its file");
    Require(loaded.BannerNumber >= 0 && loaded.BannerNumber <= kMaxNumberedEntries,
            "the banner number is one of the entries");
    return 0;
}

}  // namespace pf::fuzz
