// parafold-cli brand: the publisher's tool for branding files.

#include <charconv>
#include <ostream>
#include <stdexcept>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "cli/Command.h"
#include "cli/Json.h"
#include "common/AesFile.h"

namespace pf::cli {

namespace {

std::string TakePassPhrase(std::vector<std::string>& args) {
    std::string passPhrase(BrandingPassPhrase());
    TakeOption(args, "--pass-phrase", passPhrase);
    if (passPhrase.size() > kMaxPassPhraseLength) {
        throw UsageError{"the pass phrase may be at most 128 bytes long"};
    }
    return passPhrase;
}

void ExpectArguments(const std::vector<std::string>& args, std::size_t count, const char* what) {
    if (args.size() != count) {
        throw UsageError{std::string(what) + " needs " + std::to_string(count) +
                         (count == 1 ? " argument" : " arguments") + ", got " +
                         std::to_string(args.size())};
    }
    for (const auto& arg : args) {
        if (arg.rfind("--", 0) == 0) {
            throw UsageError{"unknown option " + arg};
        }
    }
}

int Encrypt(std::vector<std::string> args) {
    const std::string passPhrase = TakePassPhrase(args);
    ExpectArguments(args, 2, "encrypt");
    AesEncryptFile(args[0], args[1], passPhrase);
    return kExitOk;
}

int Decrypt(std::vector<std::string> args, CommandContext& context) {
    const std::string passPhrase = TakePassPhrase(args);
    ExpectArguments(args, 2, "decrypt");
    const CipherResult result =
        AesDecryptFile(args[0], args[1], passPhrase, PlainOutput::OnlyWhenVerified);
    if (result != CipherResult::Ok) {
        context.err << "parafold-cli brand decrypt: \"" << args[0]
                    << "\": " << DescribeCipherResult(result) << "; \"" << args[1]
                    << "\" was not written\n";
        return kExitFailure;
    }
    return kExitOk;
}

const char* StateName(BrandingFileState state) {
    switch (state) {
        case BrandingFileState::Missing:
            return "missing";
        case BrandingFileState::Read:
            return "read";
        case BrandingFileState::WrongPassPhrase:
            return "wrong pass phrase";
        case BrandingFileState::AuthenticationFailed:
            return "authentication failed";
        case BrandingFileState::Damaged:
            return "damaged";
        case BrandingFileState::Unreadable:
            return "unreadable";
    }
    return "unknown";
}

std::string PathText(const std::optional<std::filesystem::path>& path) {
    return path ? path->string() : std::string();
}

void WriteBranding(const LoadedBranding& loaded, JsonWriter& json) {
    const BrandingInfo& info = loaded.Info;
    json.BeginObject();
    json.Field("ApplicationName", info.ApplicationName);
    json.Field("BranderCode", info.BranderCode);
    json.Field("BranderType", info.BranderType);
    json.Field("AffiliateURL", info.AffiliateURL);
    json.Field("AffiliateTYPE", info.AffiliateTYPE);
    json.Field("AffiliateID", info.AffiliateID);
    json.Field("MasterNewsBaseURL", info.MasterNewsBaseURL);
    json.Field("PlatinumNewsBaseURL", info.PlatinumNewsBaseURL);
    json.Field("GoldNewsBaseURL", info.GoldNewsBaseURL);
    json.Field("MasterPublID", info.MasterPublID);
    json.Field("PlatinumPublID", info.PlatinumPublID);
    json.Field("GoldPublID", info.GoldPublID);
    json.Field("AppHelpURL", info.AppHelpURL);
    json.Field("CopyrightYears", info.CopyrightYears);
    json.Field("CopyrightCompany", info.CopyrightCompany);
    json.Field("AboutText", info.AboutText);
    json.Field("WelcomeHTML", info.WelcomeHTML);
    json.Field("BannerFile", info.BannerFile);
    json.Field("BannerURL", info.BannerURL);
    json.Field("Link1Caption", info.Link1Caption);
    json.Field("Link1URL", info.Link1URL);
    json.Field("Link2Caption", info.Link2Caption);
    json.Field("Link2URL", info.Link2URL);

    json.Field("Caption", loaded.Caption.value_or(kDesignedCaption));
    json.Field("NewsButtonVisible", loaded.NewsButtonVisible);
    json.Field("MakeMoneyCaption", loaded.MakeMoneyCaption);
    json.Field("BannerVisible", loaded.BannerVisible);
    json.Field("BannerPicture", PathText(loaded.BannerPicture));
    json.Field("BannerFormat", loaded.BannerFormat);
    json.Field("BannerIsGif", loaded.BannerIsGif);
    json.Field("BannerHandCursor", loaded.BannerHandCursor);
    json.Field("LinksVisible", loaded.LinksVisible);
    json.Field("Link1Label", loaded.Link1Caption);
    json.Field("Link1Address", loaded.Link1URL);
    json.Field("Link2Label", loaded.Link2Caption);
    json.Field("Link2Address", loaded.Link2URL);
    json.Field("SkinPath", PathText(loaded.SkinPath));
    json.Field("IconPath", PathText(loaded.IconPath));
    json.Field("SynonymListPath", loaded.SynonymListPath);
    json.Field("BrandingFile", StateName(loaded.FileState));
    json.EndObject();
}

std::uint64_t ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw UsageError{"--seed needs a whole number from 0 to 18446744073709551615, not \"" +
                         text + "\""};
    }
    return seed;
}

int Show(std::vector<std::string> args, CommandContext& context) {
    const auto appFolder = TakeAppFolder(args);
    std::string seedText;
    const bool seeded = TakeOption(args, "--seed", seedText);
    ExpectArguments(args, 0, "show");

    FixedRandom fixed(seeded ? ParseSeed(seedText) : 0);
    FastRandom clock;
    RandomSource& random = seeded ? static_cast<RandomSource&>(fixed) : clock;
    const LoadedBranding loaded = LoadBranding(appFolder, random);

    JsonWriter json;
    WriteBranding(loaded, json);
    context.out << json.str() << "\n";
    if (!loaded.Problem.empty()) {
        // The program starts whatever the file holds; the publisher still needs to know.
        context.err << "parafold-cli brand show: warning: " << loaded.Problem << "\n";
    }
    return kExitOk;
}

int Set(std::vector<std::string> args, CommandContext& context) {
    const auto appFolder = TakeAppFolder(args);
    ExpectArguments(args, 2, "set");
    const StoreOutcome outcome = StoreBrandingValue(appFolder, args[0], args[1]);
    switch (outcome) {
        case StoreOutcome::Stored:
            return kExitOk;
        case StoreOutcome::NoBrandingFile:
            context.err << "parafold-cli brand set: there is no branding file \""
                        << (appFolder / kBrandingFileName).string() << "\"; nothing recorded\n";
            return kExitFailure;
        case StoreOutcome::NotStored:
            context.err << "parafold-cli brand set: " << OpenBrandingFile(appFolder).problem
                        << "; the file was left as it was\n";
            return kExitFailure;
    }
    return kExitFailure;
}

int RunBrand(CommandContext& context) {
    std::vector<std::string> args = context.args;
    if (args.empty()) {
        throw UsageError{"missing action: encrypt, decrypt, show or set"};
    }
    const std::string action = args.front();
    args.erase(args.begin());
    if (action == "encrypt") {
        return Encrypt(std::move(args));
    }
    if (action == "decrypt") {
        return Decrypt(std::move(args), context);
    }
    if (action == "show") {
        return Show(std::move(args), context);
    }
    if (action == "set") {
        return Set(std::move(args), context);
    }
    throw UsageError{"unknown action \"" + action + "\": encrypt, decrypt, show or set"};
}

const CommandRegistration registration{{
    "brand",
    "brand encrypt PLAIN CONTAINER [--pass-phrase P]\n"
    "  brand decrypt CONTAINER PLAIN [--pass-phrase P]\n"
    "  brand show [--app-folder DIR] [--seed N]\n"
    "  brand set TAG VALUE [--app-folder DIR]",
    "write, check and read branding files (default pass phrase: the build's)",
    &RunBrand,
}};

}  // namespace

}  // namespace pf::cli
