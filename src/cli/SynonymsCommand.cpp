// parafold-cli synonyms import: the groups of a thesaurus added to a synonym list.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/FileError.h"
#include "lexicon/ThesaurusSenses.h"
#include "wordlists/ThesaurusImport.h"

namespace pf::cli {

namespace {

// The option parser fills these strings after DefineSynonyms has returned, and Import reads them
// when the command runs. An empty stopWords means that --stop-words was not given.
struct ImportOptions {
    std::string thesaurus;
    std::string into;
    std::string stopWords;
};

// Standard output gets its one JSON line only after ImportThesaurus has returned. A ThesaurusError
// or FileError it throws becomes a single line on the error stream and the failure code. The two
// calls ahead of the try block are not covered, so what they throw goes on to the caller.
int Import(const ImportOptions& options, CommandContext& context) {
    RequireExistingFile("THESAURUS", options.thesaurus);
    ThesaurusImportRequest request;
    request.thesaurus = options.thesaurus;
    request.list = options.into;
    // Without the option, stopWordsFile keeps the request's own default instead of being set to an
    // empty path.
    if (!options.stopWords.empty()) {
        request.stopWordsFile = options.stopWords;
    }
    // Reads request.thesaurus, so the path has to be assigned before this.
    request.preferredSense = EnglishPreferredSense(request.thesaurus);
    try {
        const ThesaurusImportResult result = ImportThesaurus(request);
        Json json;
        json["list"] = JsonText(options.into);
        json["added"] = result.added;
        json["skipped"] = result.skipped;
        context.out << JsonLine(json) << "\n";
        // The notice goes to the error stream, so a script that parses standard output still finds
        // nothing but JSON there. The import counts as a success all the same.
        if (!result.notice.empty()) {
            context.err << "parafold-cli synonyms import: " << result.notice
                        << " A list of them, one a line, can be given with --stop-words.\n";
        }
        return kExitOk;
    } catch (const ThesaurusError& error) {
        context.err << "parafold-cli synonyms import: " << error.what() << "\n";
    } catch (const FileError& error) {
        context.err << "parafold-cli synonyms import: " << error.what() << "\n";
    }
    return kExitFailure;
}

void DefineSynonyms(CommandDefinition& command) {
    // add_option keeps references to these fields, and the lambda holds its own shared_ptr to
    // them. That copy keeps the strings alive once this function ends; a local struct would leave
    // the parser writing to dead memory.
    auto options = std::make_shared<ImportOptions>();
    CLI::App& import = command.AddSubcommand(
        "import",
        "adds the groups of a thesaurus (th_*.dat or thes_*.dat, as in /usr/share/mythes) to a "
        "synonym list, "
        "creating it when missing; prints the groups added and skipped as JSON",
        [options](CommandContext& context) { return Import(*options, context); });
    import.add_option("THESAURUS", options->thesaurus, "the thesaurus file")->required();
    import.add_option("--into", options->into, "the synonym list to create or extend")
        ->type_name("LIST")
        ->required();
    import
        .add_option("--stop-words", options->stopWords,
                    "a file of more function words to leave out, one a line")
        ->type_name("FILE")
        ->check(WithoutLabel(CLI::ExistingFile));
    const std::string example =
        "parafold-cli synonyms import /usr/share/mythes/th_en_US_v2.dat --into thesaurus.syn";
    AddExamples(import, {example});
    AddExamples(command.App(), {example});
}

const CommandRegistration registration{{
    "synonyms",
    "imports a thesaurus into a synonym list",
    &DefineSynonyms,
}};

}  // namespace

}  // namespace pf::cli
