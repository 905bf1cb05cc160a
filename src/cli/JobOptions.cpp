/*
 * Declares a job's command-line flags and lays the given ones over a CliSettingsTarget. AddTo has
 * to run before the parse, since it binds the flags to the fields of values_ and keeps their
 * CLI::Option pointers; ActionGiven and ApplyTo use both afterwards. ApplyTo writes a setting only
 * when its flag was given, so the target otherwise keeps what a settings file or a fresh start put
 * there. It ends with RefuseFlagsOfActionsThatAreOff, which judges the merged settings and not the
 * flags alone. The Use passed to AddTo decides how folders are checked and whether paths are made
 * absolute.
 */
#include "cli/JobOptions.h"

#include <array>
#include <charconv>
#include <map>

#include "common/FileError.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"

namespace pf::cli {

namespace {

constexpr std::size_t kTextBlocks = 5;

// A count of the wizard's range, written in decimal; none for anything else.
std::optional<int> CountOf(std::string_view text) {
    // from_chars accepts no leading blank or plus sign, reports a number too large for an int as
    // an error, and stops at the first character that is no digit. Comparing its end with the
    // text's end refuses the rest: "12" gives 12, while "12x", "+12" and an empty text give none.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < kMinCount || value > kMaxCount) {
        return std::nullopt;
    }
    return value;
}

struct SwapCounts {
    int articles = 0;
    int paragraphs = 0;
};

// "ARTICLES:PARAGRAPHS", both counts of the wizard's range.
std::optional<SwapCounts> ParseSwap(const std::string& text) {
    // Splitting at the first colon is enough, because CountOf refuses a second one: "3:4" gives 3
    // articles of 4 paragraphs, while "3:4:5" fails on "4:5" and "3:" on its empty second half.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    const auto articles = CountOf(std::string_view(text).substr(0, colon));
    const auto paragraphs = CountOf(std::string_view(text).substr(colon + 1));
    if (!articles || !paragraphs) {
        return std::nullopt;
    }
    return SwapCounts{*articles, *paragraphs};
}

// A memo's text from the file a flag names: its lines joined by CR LF as the memo keeps them,
// without the line break that ends the file (a saved memo loses one too). A file that cannot
// be read is bad input to the flag.
std::string MemoFromFile(const CLI::Option& flag, const std::string& path) {
    // The read error is turned into a ValidationError under the flag's name, so the message tells
    // which of the file flags was at fault. A file larger than kMaxDocumentFileSize is left to
    // ReadTextFile to handle.
    try {
        return StripTrailingCrLf(WithCrLfLineEnds(ReadTextFile(path, kMaxDocumentFileSize).text));
    } catch (const FileError& error) {
        throw CLI::ValidationError(flag.get_name(), error.what());
    }
}

// The path as the working folder makes it, for a file loaded elsewhere; an empty one stays
// empty (the window reads it as "none").
std::string AbsolutePath(const std::string& path) {
    if (path.empty()) {
        return path;
    }
    // The error_code form keeps a failure from throwing; the path then stays as typed. Normalizing
    // works on the text alone, without following links: in /work/jobs, "../lists/a.syn" becomes
    // "/work/lists/a.syn".
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

// The one list behind both the accepted words and their conversion back to a value. A source added
// to the enumeration has to be added here and in SynonymSourceName before the flag can take it.
constexpr SynonymSource kSynonymSources[] = {SynonymSource::List, SynonymSource::Dictionary,
                                             SynonymSource::Both};

// The words of the sources, in the order the help gives them.
std::vector<std::string> SynonymSourceWords() {
    std::vector<std::string> words;
    for (const SynonymSource source : kSynonymSources) {
        words.emplace_back(SynonymSourceName(source));
    }
    return words;
}

// The settings' value of a source's word (checked by the flag already).
int SynonymSourceValueOf(const std::string& word) {
    for (const SynonymSource source : kSynonymSources) {
        if (word == SynonymSourceName(source)) {
            return static_cast<int>(source);
        }
    }
    // Not reached for a word that passed the flag's OneOf check, as that check is built from the
    // same words.
    return 0;
}

// A CLI11 check reports success with an empty string and failure with its message. The empty
// description adds no label to the help, where the type name already shows the form. ApplyTo
// relies on this check when it parses the value again.
CLI::Validator CountsValidator() {
    return CLI::Validator(
        [](const std::string& value) {
            return ParseSwap(value) ? std::string()
                                    : "expected ARTICLES:PARAGRAPHS, two whole numbers from 1 to " +
                                          std::to_string(kMaxCount) + ", got '" + value + "'";
        },
        "");
}

}  // namespace

// The word "none" becomes the empty value, so it can clear a model that a settings file names. For
// a settings file a value that is an existing folder is made absolute, even if it also reads like
// a model's name; a run keeps what was typed.
std::string JobOptions::LanguageModelValue(const std::string& given) const {
    if (given == "none") {
        return {};
    }
    // A folder, for a settings file loaded from anywhere, by its absolute path; a model's
    // name as it is.
    std::error_code error;
    if (use_ == Use::SettingsFile && std::filesystem::is_directory(given, error)) {
        return AbsolutePath(given);
    }
    return given;
}

// The parser holds references to the fields of values_, so this object has to stay in place until
// the parse is done. The stored Option pointers belong to the app, which therefore has to outlive
// the later calls that use them. The values themselves do not tell whether a flag was given, which
// is why the pointers are kept.
void JobOptions::AddTo(CLI::App& app, Use use) {
    use_ = use;
    const std::string job = "Job (a settings file's options; a flag wins over the file)";
    inputFlag_ = app.add_option("--input", values_.inputFolder,
                                "the folder of the source articles (every article is checked)")
                     ->type_name("DIR")
                     ->group(job);
    outputFlag_ = app.add_option("--output", values_.outputFolder,
                                 "the folder that receives every file the run writes (made "
                                 "when missing)")
                      ->type_name("DIR")
                      ->group(job);
    // For a settings file the folders are not checked here, since the paths are only stored;
    // ApplyTo then looks for the input folder itself before scanning it.
    if (use == Use::Run) {
        inputFlag_->check(WithoutLabel(CLI::ExistingDirectory));
        // A run makes a missing output folder; a file there is none.
        outputFlag_->check(WithoutLabel(CLI::ExistingDirectory | CLI::NonexistentPath));
    }
    // The value stays text in values_.swap; the validator only tests it, and ApplyTo splits it
    // into the two counts.
    swapFlag_ = app.add_option("--swap", values_.swap,
                               "swap paragraphs: write ARTICLES new articles of PARAGRAPHS "
                               "paragraphs each")
                    ->type_name("ARTICLES:PARAGRAPHS")
                    ->check(CountsValidator())
                    ->group(job);
    keywordFlag_ = app.add_option("--keyword", values_.keyword,
                                  "the swapped articles' names: WORD1.txt, WORD2.txt, ...")
                       ->type_name("WORD")
                       ->group(job);
    synonymsFlag_ = app.add_option("--synonyms", values_.synonymList,
                                   "replace synonyms from this synonym list (.syn)")
                        ->type_name("LIST")
                        ->group(job);
    sourceFlag_ =
        app.add_option("--synonym-source", values_.synonymSource,
                       "where synonyms come from: the list, the English dictionary, or both (the "
                       "list first); replaces synonyms")
            ->type_name("list|dictionary|both")
            ->check(OneOf(SynonymSourceWords()))
            ->group(job);
    levelFlag_ = app.add_option("--level", values_.level,
                                "the share of words replaced: 15 % times the level (0 replaces "
                                "none and writes no copy)")
                     ->type_name("0-5")
                     ->check(WholeNumber(0, 5))
                     ->group(job);
    copiesFlag_ = app.add_option("--copies", values_.copies, "copies made of each article")
                      ->type_name("COUNT")
                      ->check(WholeNumber(kMinCount, kMaxCount))
                      ->group(job);
    // The exclamation mark makes --no-keep-case the negated name of the same flag, so both names
    // write one bool and the option counts as given with either. ApplyTo can therefore turn the
    // setting off as well as on.
    keepCaseFlag_ = app.add_flag("--keep-case,!--no-keep-case", values_.keepCase,
                                 "a synonym takes the capitals of the word it replaces (or, with "
                                 "--no-keep-case, is written as listed)")
                        ->group(job);
    spintaxFlag_ = app.add_flag("--spintax", values_.spintax,
                                "also write each article as spintax (\"name spintax.txt\"): "
                                "every word a copy could replace as {word|synonym|...}")
                       ->group(job);
    modelFlag_ = app.add_option("--model", values_.languageModel,
                                "the language model that judges replacements: a model of the "
                                "Hugging Face hub (see 'model download') or a folder holding "
                                "one; none for none")
                     ->type_name("NAME|DIR")
                     ->group(job);
    headerFlag_ = app.add_option("--insert-header", values_.headerFile,
                                 "insert the text of this file above each article")
                      ->type_name("FILE")
                      ->check(WithoutLabel(CLI::ExistingFile))
                      ->group(job);
    headerBelowTitleFlag_ =
        app.add_flag("--header-below-title", values_.headerBelowTitle,
                     "put the header below the article's title (its first paragraph)")
            ->group(job);
    middleFlag_ = app.add_option("--insert-middle", values_.middleFile,
                                 "insert the text of this file in the middle of each article")
                      ->type_name("FILE")
                      ->check(WithoutLabel(CLI::ExistingFile))
                      ->group(job);
    footerFlag_ = app.add_option("--insert-footer", values_.footerFile,
                                 "insert the text of this file below each article")
                      ->type_name("FILE")
                      ->check(WithoutLabel(CLI::ExistingFile))
                      ->group(job);
    // expected(1) lets each --text-block take a single file, so it does not swallow the words
    // after it, and TakeAll gathers the repeated flags into the vector. The limit of five is left
    // to ApplyTo.
    textBlockFlag_ = app.add_option("--text-block", values_.textBlockFiles,
                                    "a text block spread through each article; up to five, each "
                                    "given with its own --text-block")
                         ->type_name("FILE")
                         ->expected(1)
                         ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                         ->check(WithoutLabel(CLI::ExistingFile))
                         ->group(job);
}

// True when a flag that switches on an action was given: the swap, synonym replacement or an
// insertion. Flags that only adjust an action, such as --level, --copies or --keyword, do not
// count, nor do the folders.
bool JobOptions::ActionGiven() const {
    for (const CLI::Option* flag : {swapFlag_, synonymsFlag_, sourceFlag_, headerFlag_, middleFlag_,
                                    footerFlag_, textBlockFlag_}) {
        if (Given(flag)) {
            return true;
        }
    }
    return false;
}

// Call it after the parse, on a target that already holds the settings the flags are to override.
// It throws CLI::ValidationError for bad input, and the flags applied up to then stay in the
// target, so a target that was refused should not be run. The number of text blocks is tested
// before anything is changed.
void JobOptions::ApplyTo(CliSettingsTarget& target) const {
    if (values_.textBlockFiles.size() > kTextBlocks) {
        throw CLI::ValidationError(
            "--text-block",
            "at most 5 text blocks, got " + std::to_string(values_.textBlockFiles.size()));
    }
    const auto path = [this](const std::string& given) {
        return use_ == Use::SettingsFile ? AbsolutePath(given) : given;
    };
    // The input folder is scanned as loading a settings file scans it.
    if (Given(inputFlag_)) {
        const std::string folder = path(values_.inputFolder);
        target.SetText(SettingsText::InputFolder, folder);
        std::error_code error;
        // A folder that does not exist is still stored as the setting, but the target's articles
        // are left as they were. The error_code form makes a failed lookup count as no folder
        // instead of throwing.
        if (std::filesystem::is_directory(folder, error)) {
            target.ScanInputFolder(folder);
        }
    }
    if (Given(outputFlag_)) {
        target.SetText(SettingsText::OutputFolder, path(values_.outputFolder));
    }
    if (Given(swapFlag_)) {
        // The dereference depends on CountsValidator having accepted this same text during the
        // parse; ParseSwap gives nothing for any other.
        const SwapCounts counts = *ParseSwap(values_.swap);
        target.SetCheckBox(SettingsCheckBox::Swap, true);
        target.SetCount(SettingsCount::ArticlesToWrite, counts.articles);
        target.SetCount(SettingsCount::ParagraphsPerArticle, counts.paragraphs);
    }
    if (Given(keywordFlag_)) {
        target.SetText(SettingsText::Keyword, values_.keyword);
    }
    if (Given(synonymsFlag_)) {
        const std::string list = path(values_.synonymList);
        // Both calls are needed: SetText changes the text shown for the list, SwitchSynonymList
        // the path that is in effect. Afterwards a source of Dictionary becomes List, while Both
        // stays, since it uses the list already.
        target.SetText(SettingsText::SynonymList, list);
        target.SwitchSynonymList(list);
        target.SetCheckBox(SettingsCheckBox::Synonym, true);
        // A list named is a list used: the dictionary alone would leave it aside.
        if (!Given(sourceFlag_) &&
            target.SynonymSourceValue() == static_cast<int>(SynonymSource::Dictionary)) {
            target.SetSynonymSourceValue(static_cast<int>(SynonymSource::List));
        }
    }
    if (Given(sourceFlag_)) {
        // An explicit source wins over the change --synonyms makes, which is skipped when this
        // flag is given. It also turns replacement on by itself, so --synonym-source dictionary
        // needs no list.
        target.SetSynonymSourceValue(SynonymSourceValueOf(values_.synonymSource));
        target.SetCheckBox(SettingsCheckBox::Synonym, true);
    }
    if (Given(levelFlag_)) {
        target.SetLevelRadio(values_.level, true);
    }
    if (Given(copiesFlag_)) {
        target.SetCount(SettingsCount::Copies, values_.copies);
    }
    if (Given(keepCaseFlag_)) {
        target.SetCheckBox(SettingsCheckBox::KeepCase, values_.keepCase);
    }
    if (Given(spintaxFlag_)) {
        target.SetCheckBox(SettingsCheckBox::Spintax, true);
    }
    if (Given(modelFlag_)) {
        target.SetText(SettingsText::LanguageModel, LanguageModelValue(values_.languageModel));
    }
    // Each row ties a flag to its file, its own check box and the memo that receives the text. An
    // insertion needs two boxes, its own and the general Insert, so the loop sets both; other
    // insertions that a settings file turned on stay on.
    const struct {
        const CLI::Option* flag;
        const std::string& file;
        SettingsCheckBox box;
        SettingsText text;
    } insertions[] = {
        {headerFlag_, values_.headerFile, SettingsCheckBox::InsertHeader, SettingsText::Header},
        {middleFlag_, values_.middleFile, SettingsCheckBox::InsertMiddle, SettingsText::Middle},
        {footerFlag_, values_.footerFile, SettingsCheckBox::InsertFooter, SettingsText::Footer},
    };
    for (const auto& insertion : insertions) {
        if (Given(insertion.flag)) {
            target.SetText(insertion.text, MemoFromFile(*insertion.flag, insertion.file));
            target.SetCheckBox(insertion.box, true);
            target.SetCheckBox(SettingsCheckBox::Insert, true);
        }
    }
    if (Given(headerBelowTitleFlag_)) {
        target.SetCheckBox(SettingsCheckBox::PlaceHeader, true);
    }
    if (Given(textBlockFlag_)) {
        // The blocks given replace all five, so none is left over from a settings file.
        constexpr std::array<SettingsText, kTextBlocks> kBlocks = {
            SettingsText::TextBlock1, SettingsText::TextBlock2, SettingsText::TextBlock3,
            SettingsText::TextBlock4, SettingsText::TextBlock5};
        // Runs over all five slots and not just the files given: with two files, blocks 1 and 2
        // get their texts and blocks 3 to 5 are emptied.
        for (std::size_t i = 0; i < kBlocks.size(); ++i) {
            target.SetText(kBlocks[i],
                           i < values_.textBlockFiles.size()
                               ? MemoFromFile(*textBlockFlag_, values_.textBlockFiles[i])
                               : std::string());
        }
        target.SetCheckBox(SettingsCheckBox::Insert, true);
    }
    // Has to come last, because the flags above may be what turned an action on: --copies is
    // accepted when --synonyms stands beside it.
    RefuseFlagsOfActionsThatAreOff(target.Settings());
}

// Refuses a flag that would have no effect because its action is off. Over fresh settings --copies
// 3 alone is refused, while over a settings file with synonym replacement on it passes. The
// header's place needs both Insert and InsertHeader, as either one being off means no header.
void JobOptions::RefuseFlagsOfActionsThatAreOff(const JobSettings& settings) const {
    const struct {
        const CLI::Option* flag;
        bool actionOn;
        const char* needs;
    } rules[] = {
        {keywordFlag_, settings.Swap, "the swap, which is off: add --swap ARTICLES:PARAGRAPHS"},
        {levelFlag_, settings.Synonym,
         "synonym replacement, which is off: add --synonyms LIST or --synonym-source"},
        {copiesFlag_, settings.Synonym,
         "synonym replacement, which is off: add --synonyms LIST or --synonym-source"},
        {keepCaseFlag_, settings.Synonym,
         "synonym replacement, which is off: add --synonyms LIST or --synonym-source"},
        {spintaxFlag_, settings.Synonym,
         "synonym replacement, which is off: add --synonyms LIST or --synonym-source"},
        {modelFlag_, settings.Synonym,
         "synonym replacement, which is off: add --synonyms LIST or --synonym-source"},
        {headerBelowTitleFlag_, settings.Insert && settings.InsertHeader,
         "the header, which is off: add --insert-header FILE"},
    };
    // The rules are tried in table order and the first broken one throws, so a command line with
    // several such flags hears about one at a time. A flag that was not given is passed over,
    // whatever the state of its action.
    for (const auto& rule : rules) {
        if (Given(rule.flag) && !rule.actionOn) {
            throw CLI::ValidationError(rule.flag->get_name(),
                                       std::string("applies to ") + rule.needs);
        }
    }
}

}  // namespace pf::cli
