/*
 * Helpers for command line tests: one runs a command and captures what it prints, the others build
 * settings text from tag entries.
 */
#include "CliTestSupport.h"

#include <sstream>
#include <stdexcept>

#include "cli/Cli.h"
#include "config/TagDocument.h"

namespace pf::cli {

// Each call gets fresh streams, so results of earlier runs do not mix in.
Result RunCliWith(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int exit = RunCli(args, out, err);
    return {exit, out.str(), err.str()};
}

// Keeps the given order and ends each entry, the last included, with CR LF.
std::string FileOf(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text;
    for (const auto& [tag, value] : entries) {
        text += TagEntry(tag, value) + "\r\n";
    }
    return text;
}

// Writes the entries in the fixed order up to and including last, taking a default where values
// has none. For example, Swap set to 1 with last "Swap" gives two empty folders and then Swap 1.
std::string FileWith(const std::map<std::string, std::string>& values, const std::string& last) {
    static const std::vector<std::pair<std::string, std::string>> kEveryEntry = {
        {"InputFolder", ""},   {"OutputFolder", ""}, {"Swap", "0"},      {"Synonym", "0"},
        {"Insert", "0"},       {"Keyword", ""},      {"NumParag", "1"},  {"NumArt", "1"},
        {"SynonymList", ""},   {"Copies", "1"},      {"Perc0", "0"},     {"Perc1", "0"},
        {"Perc2", "0"},        {"Perc3", "0"},       {"Perc4", "0"},     {"Perc5", "0"},
        {"InsertHeader", "0"}, {"PlaceHeader", "0"}, {"chkMiddle", "0"}, {"chkFooter", "0"},
        {"Header", ""},        {"Middle", ""},       {"Footer", ""},     {"TB1", ""},
        {"TB2", ""},           {"TB3", ""},          {"TB4", ""},        {"TB5", ""}};
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& [tag, value] : kEveryEntry) {
        const auto given = values.find(tag);
        entries.emplace_back(tag, given == values.end() ? value : given->second);
        if (tag == last) {
            return FileOf(entries);
        }
    }
    // Reached only if last matches no tag in the list, so a misspelt name fails loudly.
    throw std::invalid_argument("no settings entry " + last);
}

}  // namespace pf::cli
