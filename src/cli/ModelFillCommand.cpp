// "parafold-cli model fill": the words the language model finds likeliest at the mask of each
// sentence, with their probabilities.

#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/JsonText.h"
#include "cli/ModelCommand.h"
#include "model/DefaultModel.h"
#include "model/FillMask.h"
#include "model/MaskedLanguageModel.h"
#include "model/ModelError.h"
#include "model/ModelLocation.h"

namespace pf::cli {

namespace {

constexpr const char* kCommandName = "parafold-cli model fill";

struct FillOptions {
    std::string text;
    std::string file;
    std::size_t top = 5;
    bool json = false;
    std::string model{kDefaultLanguageModel};
};

// The sentences to fill: the TEXT argument, then each line of the file that is not blank.
bool ReadSentences(const FillOptions& options, std::vector<std::string>& sentences,
                   CommandContext& context) {
    // An empty TEXT counts as not given. With both sources present the argument comes first, so
    // the output follows that order.
    if (!options.text.empty()) {
        sentences.push_back(options.text);
    }
    if (options.file.empty()) {
        return true;
    }
    std::ifstream file(options.file, std::ios::binary);
    if (!file) {
        context.err << kCommandName << ": " << options.file << ": cannot be read\n";
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        // getline removes only the '\n', so a file with CRLF line ends would otherwise pass a '\r'
        // on as part of each sentence.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Spaces and tabs only decide whether a line is blank; a line that is kept keeps its
        // indentation.
        if (line.find_first_not_of(" \t") != std::string::npos) {
            sentences.push_back(line);
        }
    }
    // The end of the file also stops the loop but does not set the bad bit, so this singles out a
    // read error. The caller then drops the sentences read so far.
    if (file.bad()) {
        context.err << kCommandName << ": " << options.file << ": cannot be read\n";
        return false;
    }
    return true;
}

// Rounds to four decimals, so 0.41678 becomes "0.4168"; a probability up to 1 takes six
// characters, well within the buffer.
std::string ProbabilityText(double probability) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", probability);
    return text;
}

// With a single mask the words follow the sentence directly, indented by two spaces. With several,
// each mask gets a heading counted from 1 and its words are indented by four.
void WriteText(const std::string& sentence, const std::vector<std::vector<MaskFill>>& masks,
               std::ostream& out) {
    out << sentence << "\n";
    for (std::size_t m = 0; m < masks.size(); ++m) {
        if (masks.size() > 1) {
            out << "  mask " << m + 1 << ":\n";
        }
        for (const MaskFill& fill : masks[m]) {
            out << (masks.size() > 1 ? "    " : "  ") << ProbabilityText(fill.probability) << "  "
                << fill.text << "\n";
        }
    }
}

// One object per sentence, with `masks` holding one array of words per mask, even when there is a
// single mask. Unlike the text output, the score is not rounded to four decimals.
Json MasksJson(const std::string& sentence, const std::vector<std::vector<MaskFill>>& masks) {
    Json json;
    json["sentence"] = JsonText(sentence);
    json["masks"] = Json::array();
    for (const auto& fills : masks) {
        Json best = Json::array();
        for (const MaskFill& fill : fills) {
            // The JSON library reads a braced list of pairs that each start with a string as an
            // object, so this appends one object with three keys.
            best.push_back({{"token", fill.id},
                            {"token_str", JsonText(fill.text)},
                            {"score", fill.probability}});
        }
        json["masks"].push_back(best);
    }
    return json;
}

// Checks the input before opening the model, so a missing file or an empty list fails without
// loading anything. After that a sentence that fails is reported and skipped, and the exit code
// remembers it while the rest are still filled.
int Fill(const FillOptions& options, CommandContext& context) {
    std::vector<std::string> sentences;
    if (!ReadSentences(options, sentences, context)) {
        return kExitFailure;
    }
    if (sentences.empty()) {
        context.err << kCommandName
                    << ": no sentence to fill: give a TEXT or a --file of sentences\n";
        // Without a file the command line itself lacks a sentence, which is a usage error; a file
        // that held only blank lines is a failure of the input.
        return options.file.empty() ? kExitUsage : kExitFailure;
    }
    std::shared_ptr<const MaskedLanguageModel> model;
    try {
        model = MaskedLanguageModel::Open(LocateModel(options.model));
    } catch (const ModelError& error) {
        context.err << kCommandName << ": " << error.what() << "\n";
        return kExitFailure;
    }
    // Taken from the opened model, since the mask token differs between models, so the message
    // below names the one the sentence needs.
    const std::string mask(model->PieceText(model->MaskId()));
    int code = kExitOk;
    Json all = Json::array();
    for (const std::string& sentence : sentences) {
        std::vector<std::vector<MaskFill>> masks;
        try {
            masks = FillMasks(*model, sentence, options.top);
        } catch (const ModelError& error) {
            context.err << kCommandName << ": " << error.what() << ": " << sentence << "\n";
            code = kExitFailure;
            continue;
        }
        // No masks means the sentence holds no mask token; it counts as a failure and gets no
        // entry in the output.
        if (masks.empty()) {
            context.err << kCommandName << ": no " << mask << " in: " << sentence << "\n";
            code = kExitFailure;
            continue;
        }
        if (options.json) {
            all.push_back(MasksJson(sentence, masks));
        } else {
            WriteText(sentence, masks, context.out);
        }
    }
    // Text is written sentence by sentence, but JSON is collected and written once, so the output
    // is a single array, `[]` if every sentence failed.
    if (options.json) {
        context.out << JsonLine(all) << "\n";
    }
    return code;
}

void DefineFill(CommandDefinition& model) {
    // The parser writes into these options and the callback reads them later, so the callback's
    // share keeps them alive after this function returns.
    auto options = std::make_shared<FillOptions>();
    CLI::App& fill = model.AddSubcommand(
        "fill", "the likeliest words at the [MASK] of a sentence, with their probabilities",
        [options](CommandContext& context) { return Fill(*options, context); });
    // Not marked as required, because --file can stand in for it; Fill reports the case where
    // neither yields a sentence.
    fill.add_option("TEXT", options->text, "a sentence holding the model's mask token ([MASK])");
    fill.add_option("--file", options->file, "a file of sentences, one a line")->type_name("FILE");
    fill.add_option("--top", options->top, "how many words for each mask (default 5)")
        ->type_name("COUNT")
        ->check(WholeNumber(1, 1000000));
    fill.add_flag("--json", options->json, "print the words as JSON");
    fill.add_option("--model", options->model,
                    "a model named as on the Hugging Face hub, or its folder (default " +
                        std::string(kDefaultLanguageModel) + ")")
        ->type_name("NAME|DIR");
    fill.footer(
        "The probabilities are the softmax over the model's whole vocabulary at the mask. "
        "Example:\n"
        "  parafold-cli model fill \"The capital of France is [MASK].\"\n"
        "  parafold-cli model fill --file sentences.txt --top 10 --json --model "
        "distilbert/distilbert-base-uncased");
}

const ModelSubcommandRegistration registration{"fill", &DefineFill};

}  // namespace

}  // namespace pf::cli
