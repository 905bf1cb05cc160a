// parafold-cli diff: what a run changed in one output against its source articles, worked out
// from the texts: the replaced words, the inserted text, and where each paragraph of a swapped
// article came from.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Command.h"
#include "cli/JsonText.h"
#include "common/Encoding.h"
#include "common/FileError.h"
#include "common/TextFile.h"
#include "report/ArticleDiff.h"
#include "report/UniquenessReport.h"

namespace pf::cli {

namespace {

// An agreement is not a kind of its own: DiffJson tests for it first and asks for this name only
// when the test fails.
const char* KindName(DiffPiece::Kind kind) {
    switch (kind) {
        case DiffPiece::Kind::Same:
            return "same";
        case DiffPiece::Kind::Replaced:
            return "replaced";
        case DiffPiece::Kind::Inserted:
            return "inserted";
        case DiffPiece::Kind::Removed:
            return "removed";
    }
    return "";
}

// Builds one object: the totals and source names first, then a row for each output line with its
// origin and its pieces. The text ends with a line break so that it can be written to the stream
// as it is.
std::string DiffJson(const ArticleDiff& diff, const std::string& output) {
    Json json = Json::object();
    json["output"] = JsonText(output);
    // This reference points into json and is used up before json gets its next key. Keep that
    // order, as do the lines and pieces below: an object that stores its members in one block
    // could move them when it grows.
    Json& sources = json["sources"] = Json::array();
    for (const std::string& name : diff.sourceNames) {
        sources.push_back(JsonText(name));
    }
    json["replacements"] = diff.Replacements();
    json["insertedLines"] = diff.InsertedLines();
    json["rearranged"] = diff.rearranged;
    Json& lines = json["lines"] = Json::array();
    for (const DiffLine& line : diff.lines) {
        Json row = Json::object();
        // The pieces are UTF-8 already (each file decoded by its own encoding).
        row["text"] = ToValidUtf8(line.output);
        if (line.origin) {
            row["source"] = JsonText(diff.sourceNames[line.origin->source]);
            row["sourceLine"] = line.origin->line + 1;
            row["paragraph"] = line.origin->paragraph;
        } else {
            // A line without an origin has a null source and no sourceLine or paragraph key at
            // all, so a reader has to test source first.
            row["source"] = nullptr;
        }
        row["inserted"] = line.inserted;
        Json& pieces = row["pieces"] = Json::array();
        for (const DiffPiece& piece : line.pieces) {
            Json item = Json::object();
            item["kind"] = IsArticleAgreement(piece) ? "agreement" : KindName(piece.kind);
            item["new"] = ToValidUtf8(piece.output);
            item["old"] = ToValidUtf8(piece.source);
            pieces.push_back(std::move(item));
        }
        // The row is moved only after its pieces are complete, since pieces refers to a value
        // inside it.
        lines.push_back(std::move(row));
    }
    return json.dump(2) + "\n";
}

// A source given as a folder stands for its .txt files, as a run's input folder does.
std::vector<std::filesystem::path> SourceFiles(const std::vector<std::string>& given) {
    // The order given is kept and nothing is merged: a file named both by itself and through its
    // folder is listed twice. A folder without articles adds nothing, which can leave the result
    // empty.
    std::vector<std::filesystem::path> files;
    for (const std::string& source : given) {
        if (KindOfFile(source) == FileKind::Folder) {
            const auto inFolder = ListArticleFiles(source);
            files.insert(files.end(), inFolder.begin(), inFolder.end());
        } else {
            files.emplace_back(source);
        }
    }
    return files;
}

// Names as short as they can be while telling the sources apart: the file's name, or its
// path where two sources share a name.
std::vector<std::string> ShownNames(const std::vector<std::filesystem::path>& files) {
    // Each file also matches itself, so a count of 1 means the name is unique. For a/dogs.txt,
    // b/dogs.txt and a/cats.txt the names are a/dogs.txt, b/dogs.txt and cats.txt. The result runs
    // parallel to files, and Diff pairs the two by index.
    std::vector<std::string> names;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        const auto same = std::count_if(files.begin(), files.end(), [&name](const auto& other) {
            return other.filename().string() == name;
        });
        names.push_back(same > 1 ? file.string() : name);
    }
    return names;
}

// Checks that the arguments exist before reading anything, so a missing path throws as a usage
// error, while a file that fails to read is reported on err with kExitFailure. Nothing is written
// to out until all texts are read and compared, so a failed read leaves no partial result there.
int Diff(const std::string& output, const std::vector<std::string>& given, bool json,
         CommandContext& context) {
    RequireExistingFile("OUTPUT", output);
    for (const std::string& source : given) {
        RequireExistingPath("SOURCE", source);
    }
    std::vector<DiffSource> sources;
    std::string outputBytes;
    try {
        outputBytes = ReadTextFile(output).text;
        const std::vector<std::filesystem::path> files = SourceFiles(given);
        if (files.empty()) {
            context.err << "parafold-cli diff: no source article found in the sources given\n";
            return kExitFailure;
        }
        const std::vector<std::string> names = ShownNames(files);
        for (std::size_t i = 0; i < files.size(); ++i) {
            sources.push_back({names[i], ReadTextFile(files[i]).text});
        }
    } catch (const FileError& error) {
        context.err << "parafold-cli diff: " << error.what() << "\n";
        return kExitFailure;
    }
    const ArticleDiff diff = CompareArticle(outputBytes, sources);
    // JSON is written without colours. The marked text gets them only if out is std::cout itself,
    // because isatty answers for the process's standard output and says nothing about another
    // stream a caller may have passed.
    if (json) {
        context.out << DiffJson(diff, output);
    } else {
        // Colours on a terminal, unless the user asked for none (the NO_COLOR convention).
        const bool colours = &context.out == &std::cout && ::isatty(STDOUT_FILENO) == 1 &&
                             std::getenv("NO_COLOR") == nullptr;
        context.out << DiffPlainText(diff, colours);
    }
    return kExitOk;
}

void DefineDiff(CommandDefinition& command) {
    struct Options {
        std::string output;
        std::vector<std::string> sources;
        bool json = false;
    };
    auto options = std::make_shared<Options>();
    command.App().add_option("OUTPUT", options->output, "an article a run wrote")->required();
    // Being a vector, this positional takes the words left after OUTPUT, which is declared first
    // and so gets the first one.
    command.App()
        .add_option("SOURCE", options->sources,
                    "the source article it was made from; for a swapped article every article "
                    "its paragraphs may come from (files, or folders of .txt files)")
        ->required();
    command.App().add_flag("--json", options->json,
                           "the comparison as JSON, piece by piece, in place of the marked text");
    command.App().footer(
        "The output is printed with each replacement as [new|old], a word it added as [new|] and "
        "one it dropped as [|old]; a line of inserted text follows [[inserted]], and in a swapped "
        "article each paragraph follows [[from NAME, paragraph N]]. Colours only on a terminal, "
        "and "
        "not with NO_COLOR set.");
    AddExamples(command.App(), {"parafold-cli diff \"out/dogs copy 1.txt\" articles/dogs.txt",
                                "parafold-cli diff out/pets1.txt articles --json"});
    // The lambda's copy of the pointer keeps the bound fields alive after DefineDiff returns,
    // through the parse and the run.
    command.Runs([options](CommandContext& context) {
        return Diff(options->output, options->sources, options->json, context);
    });
}

const CommandRegistration registration{{
    "diff",
    "what a run changed in an output: its replacements, inserted text and the source paragraph "
    "of each of its paragraphs",
    &DefineDiff,
}};

}  // namespace

}  // namespace pf::cli
