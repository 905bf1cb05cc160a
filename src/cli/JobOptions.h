#pragma once

// The options of a job given as flags, for `run` and `settings new`: each one sets the control
// of the wizard it stands for, on top of what a settings file loaded, so the flags win. A flag
// of an action (--swap, --synonyms, --synonym-source, an insertion text) also ticks the action.

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/CliSettingsTarget.h"
#include "cli/Command.h"

namespace pf::cli {

class JobOptions {
public:
    enum class Use {
        Run,           // the folders must exist: the run reads and writes them now
        SettingsFile,  // the paths are made absolute: the file is loaded from anywhere
    };

    // Declares the flags on the command's parser.
    void AddTo(CLI::App& app, Use use);

    bool InputGiven() const { return Given(inputFlag_); }
    bool OutputGiven() const { return Given(outputFlag_); }
    // Whether a flag ticks one of the three actions.
    bool ActionGiven() const;

    // Sets what the flags give, reading the insertion texts from their files. Throws
    // CLI::ValidationError naming the flag for a file that cannot be read, and for a flag whose
    // action is off: it would change nothing.
    void ApplyTo(CliSettingsTarget& target) const;

private:
    static bool Given(const CLI::Option* flag) { return flag != nullptr && flag->count() > 0; }
    void RefuseFlagsOfActionsThatAreOff(const JobSettings& settings) const;
    // The settings' value for --model: "none" is none.
    std::string LanguageModelValue(const std::string& given) const;

    struct Values {
        std::string inputFolder;
        std::string outputFolder;
        std::string swap;  // ARTICLES:PARAGRAPHS
        std::string keyword;
        std::string synonymList;
        std::string synonymSource;  // a word of SynonymSourceName
        int level = 1;
        int copies = 1;
        bool keepCase = false;
        bool spintax = false;
        std::string languageModel;
        bool headerBelowTitle = false;
        std::string headerFile;
        std::string middleFile;
        std::string footerFile;
        std::vector<std::string> textBlockFiles;
    };
    Values values_;
    Use use_ = Use::Run;

    CLI::Option* inputFlag_ = nullptr;
    CLI::Option* outputFlag_ = nullptr;
    CLI::Option* swapFlag_ = nullptr;
    CLI::Option* keywordFlag_ = nullptr;
    CLI::Option* synonymsFlag_ = nullptr;
    CLI::Option* sourceFlag_ = nullptr;
    CLI::Option* levelFlag_ = nullptr;
    CLI::Option* copiesFlag_ = nullptr;
    CLI::Option* keepCaseFlag_ = nullptr;
    CLI::Option* spintaxFlag_ = nullptr;
    CLI::Option* modelFlag_ = nullptr;
    CLI::Option* headerFlag_ = nullptr;
    CLI::Option* headerBelowTitleFlag_ = nullptr;
    CLI::Option* middleFlag_ = nullptr;
    CLI::Option* footerFlag_ = nullptr;
    CLI::Option* textBlockFlag_ = nullptr;
};

}  // namespace pf::cli
