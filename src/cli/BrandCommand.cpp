// parafold-cli brand: the publisher's tool for branding files.

#include <charconv>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/AesFile.h"

namespace pf::cli {

namespace {

// One set of values serves the four subcommands. Only one of them runs per call, so first and
// second can change meaning with it.
struct Options {
    std::string passPhrase{BrandingPassPhrase()};
    std::string appFolder;
    std::string seed;    // empty: the choices are drawn from the clock, as the program does
    std::string first;   // encrypt: the plain file; decrypt: the container; set: the tag
    std::string second;  // encrypt: the container; decrypt: the plain file; set: the value
};

int Encrypt(const Options& options, CommandContext&) {
    RequireExistingFile("PLAIN", options.first);
    AesEncryptFile(options.first, options.second, options.passPhrase);
    return kExitOk;
}

int Decrypt(const Options& options, CommandContext& context) {
    RequireExistingFile("CONTAINER", options.first);
    const CipherResult result = AesDecryptFile(options.first, options.second, options.passPhrase,
                                               PlainOutput::OnlyWhenVerified);
    if (result != CipherResult::Ok) {
        context.err << "parafold-cli brand decrypt: \"" << options.first
                    << "\": " << DescribeCipherResult(result) << "; \"" << options.second
                    << "\" was not written\n";
        return kExitFailure;
    }
    return kExitOk;
}

// These words are the "BrandingFile" value in the JSON of show, so a script may depend on them.
// The switch has no default, which lets a compiler warn when a new state is not handled; the last
// return covers values outside the enum.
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

// No path becomes an empty string, so the JSON key is present either way.
std::string PathText(const std::optional<std::filesystem::path>& path) {
    return path ? path->string() : std::string();
}

// Builds one flat object in two parts: first the values of Info as read from the file, then what
// the program derives from them for display. The keys stay the same whatever the file holds;
// missing values appear as empty text or false.
Json BrandingJson(const LoadedBranding& loaded) {
    const BrandingInfo& info = loaded.Info;
    Json json = Json::object();
    json["ApplicationName"] = JsonText(info.ApplicationName);
    json["BranderCode"] = JsonText(info.BranderCode);
    json["BranderType"] = JsonText(info.BranderType);
    json["AffiliateURL"] = JsonText(info.AffiliateURL);
    json["AffiliateTYPE"] = JsonText(info.AffiliateTYPE);
    json["AffiliateID"] = JsonText(info.AffiliateID);
    json["MasterNewsBaseURL"] = JsonText(info.MasterNewsBaseURL);
    json["PlatinumNewsBaseURL"] = JsonText(info.PlatinumNewsBaseURL);
    json["GoldNewsBaseURL"] = JsonText(info.GoldNewsBaseURL);
    json["MasterPublID"] = JsonText(info.MasterPublID);
    json["PlatinumPublID"] = JsonText(info.PlatinumPublID);
    json["GoldPublID"] = JsonText(info.GoldPublID);
    json["AppHelpURL"] = JsonText(info.AppHelpURL);
    json["CopyrightYears"] = JsonText(info.CopyrightYears);
    json["CopyrightCompany"] = JsonText(info.CopyrightCompany);
    json["AboutText"] = JsonText(info.AboutText);
    json["WelcomeHTML"] = JsonText(info.WelcomeHTML);
    json["BannerFile"] = JsonText(info.BannerFile);
    json["BannerURL"] = JsonText(info.BannerURL);
    json["Link1Caption"] = JsonText(info.Link1Caption);
    json["Link1URL"] = JsonText(info.Link1URL);
    json["Link2Caption"] = JsonText(info.Link2Caption);
    json["Link2URL"] = JsonText(info.Link2URL);

    // Caption is set only when the file gives an application name; otherwise the built-in caption
    // is shown here, as for a program without branding.
    json["Caption"] = JsonText(loaded.Caption.value_or(kDesignedCaption));
    json["NewsButtonVisible"] = loaded.NewsButtonVisible;
    json["MakeMoneyCaption"] = JsonText(loaded.MakeMoneyCaption);
    json["BannerVisible"] = loaded.BannerVisible;
    json["BannerPicture"] = JsonText(PathText(loaded.BannerPicture));
    json["BannerFormat"] = JsonText(loaded.BannerFormat);
    json["BannerIsGif"] = loaded.BannerIsGif;
    json["BannerHandCursor"] = loaded.BannerHandCursor;
    json["LinksVisible"] = loaded.LinksVisible;
    // Label and Address are the display copies of the link texts. They get keys of their own
    // because Link1Caption and the like are already taken by the Info values above.
    json["Link1Label"] = JsonText(loaded.Link1Caption);
    json["Link1Address"] = JsonText(loaded.Link1URL);
    json["Link2Label"] = JsonText(loaded.Link2Caption);
    json["Link2Address"] = JsonText(loaded.Link2URL);
    json["SkinPath"] = JsonText(PathText(loaded.SkinPath));
    json["IconPath"] = JsonText(PathText(loaded.IconPath));
    json["SynonymListPath"] = JsonText(loaded.SynonymListPath);
    json["BrandingFile"] = JsonText(StateName(loaded.FileState));
    return json;
}

// A whole decimal number fitting 64 bits: the same seed gives the same choices on every machine.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // from_chars takes no leading space or plus sign and, for an unsigned type, no minus.
    // Comparing end with the end of the text refuses "12x", where parsing stops after 12, and
    // error catches 18446744073709551616, one above the largest value.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return seed;
}

// Runs the same loading code as the program, then prints the result as JSON on standard output. A
// problem with the file goes to the error stream as a warning, so the JSON stays parseable and the
// exit code stays kExitOk.
int Show(const Options& options, CommandContext& context) {
    // An empty seed gives no value, which selects the clock. Seed 0 is a seed like the others, so
    // the test below is on the optional, not on the number.
    const auto seed = ParseSeed(options.seed);
    FixedRandom fixed(seed.value_or(0));
    FastRandom clock;
    // The cast gives both branches the common base type; without it the conditional would have two
    // unrelated classes to choose from. Both objects live until the function ends, so the
    // reference stays valid.
    RandomSource& random = seed ? static_cast<RandomSource&>(fixed) : clock;
    const LoadedBranding loaded = LoadBranding(AppFoldersFor(options.appFolder), random);

    context.out << JsonLine(BrandingJson(loaded)) << "\n";
    if (!loaded.Problem.empty()) {
        // The program starts whatever the file holds; the publisher still needs to know.
        context.err << "parafold-cli brand show: warning: " << loaded.Problem << "\n";
    }
    return kExitOk;
}

// Refused tags or values arrive as exceptions from StoreBrandingValue and are reported by
// CommandLine::Run. The outcomes handled here are those where the arguments were fine but the file
// was absent or could not be decrypted.
int Set(const Options& options, CommandContext& context) {
    const AppFolders folders = AppFoldersFor(options.appFolder);
    const StoreOutcome outcome = StoreBrandingValue(folders, options.first, options.second);
    switch (outcome) {
        case StoreOutcome::Stored:
            return kExitOk;
        case StoreOutcome::NoBrandingFile:
            context.err << "parafold-cli brand set: there is no branding file \""
                        << folders.Find(kBrandingFileName).string() << "\"; nothing recorded\n";
            return kExitFailure;
        case StoreOutcome::NotStored:
            // StoreOutcome carries no reason, so the file is opened once more just to get the text
            // of its problem.
            context.err << "parafold-cli brand set: " << OpenBrandingFile(folders).problem
                        << "; the file was left as it was\n";
            return kExitFailure;
    }
    return kExitFailure;
}

void AddPassPhraseOption(CLI::App& app, Options& options) {
    app.add_option("--pass-phrase", options.passPhrase,
                   "the pass phrase of the container, in place of the build's")
        ->type_name("PHRASE")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return value.size() > kMaxPassPhraseLength
                           ? "the pass phrase may be at most " +
                                 std::to_string(kMaxPassPhraseLength) + " bytes long"
                           : std::string();
            },
            ""));
}

void DefineBrand(CommandDefinition& command) {
    auto options = std::make_shared<Options>();
    const auto runs = [options](int (*action)(const Options&, CommandContext&)) {
        return [options, action](CommandContext& context) { return action(*options, context); };
    };

    CLI::App& encrypt = command.AddSubcommand(
        "encrypt", "writes a plain branding document into a container file", runs(&Encrypt));
    encrypt.add_option("PLAIN", options->first, "the plain document")->required();
    encrypt.add_option("CONTAINER", options->second, "the container file to write")->required();
    AddPassPhraseOption(encrypt, *options);
    AddExamples(encrypt, {"parafold-cli brand encrypt branding.txt dbsettings.dat"});

    CLI::App& decrypt = command.AddSubcommand(
        "decrypt", "writes the plain document of a container file, only when every check passes",
        runs(&Decrypt));
    decrypt.add_option("CONTAINER", options->first, "the container file")->required();
    decrypt.add_option("PLAIN", options->second, "the plain file to write")->required();
    AddPassPhraseOption(decrypt, *options);
    AddExamples(decrypt, {"parafold-cli brand decrypt dbsettings.dat branding.txt"});

    CLI::App& show = command.AddSubcommand(
        "show", "prints what the program would make of the app folder's branding file, as JSON",
        runs(&Show));
    AddAppFolderOption(show, options->appFolder);
    show.add_option("--seed", options->seed,
                    "fixes the random choices (links, banner, welcome text)")
        ->type_name("SEED")
        ->check(CLI::Validator(
            [](const std::string& value) {
                return ParseSeed(value) ? std::string()
                                        : "needs a whole number from 0 to "
                                          "18446744073709551615, not \"" +
                                              value + "\"";
            },
            ""));

    CLI::App& set = command.AddSubcommand(
        "set", "records a single-line value under a tag of the app folder's branding file",
        runs(&Set));
    set.add_option("TAG", options->first, "the tag, letters and digits")->required();
    set.add_option("VALUE", options->second, "the value, one line")->required();
    AddAppFolderOption(set, options->appFolder);
    AddExamples(show, {"parafold-cli brand show", "parafold-cli brand show --seed 7"});
    AddExamples(set, {"parafold-cli brand set SynFileName /srv/lists/mine.syn"});
    AddExamples(command.App(), {"parafold-cli brand encrypt branding.txt dbsettings.dat",
                                "parafold-cli brand show"});
}

// Entered in the registry during static initialization; DefineBrand itself runs later, when a
// CommandLine is built.
const CommandRegistration registration{{
    "brand",
    "writes, checks and reads branding files (default pass phrase: the build's)",
    &DefineBrand,
}};

}  // namespace

}  // namespace pf::cli
