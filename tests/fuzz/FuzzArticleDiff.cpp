/*
 * Cuts fuzz input into an output article and two sources, runs CompareArticle on them and rebuilds
 * both sides of the compared lines by joining their pieces. The expected text comes from
 * Utf8Lines, which decodes and splits the same raw bytes on its own, so the line numbers in the
 * diff index straight into its result.
 */
#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "common/Encoding.h"
#include "common/TextFile.h"
#include "report/ArticleDiff.h"

namespace pf::fuzz {

namespace {

std::vector<std::string> Utf8Lines(std::string_view bytes) {
    const std::string_view text = UpToNul(bytes);
    const std::string utf8 = DecodeToUtf8(text, DetectEncoding(text));
    std::vector<std::string> lines;
    ForEachLine(utf8, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace

// The bytes before the first 0xFF as the output, the rest as two sources (split at the next
// 0xFF): each side of every compared line, read from its pieces, is that side's text.
int FuzzArticleDiff(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Without a 0xFF, find gives npos and min turns it into the size, so the whole input is output
    // and both sources are empty. For "ab", 0xFF, "cd", cut is 2, the first source is "cd" and the
    // second is empty.
    const std::size_t cut = std::min(bytes.find('\xFF'), bytes.size());
    const std::string_view output = bytes.substr(0, cut);
    const std::string_view rest = bytes.substr(std::min(cut + 1, bytes.size()));
    const std::size_t second = std::min(rest.find('\xFF'), rest.size());
    const std::vector<DiffSource> sources{
        {"a", std::string(rest.substr(0, second))},
        {"b", std::string(rest.substr(std::min(second + 1, rest.size())))}};
    const ArticleDiff diff = CompareArticle(output, sources);
    const std::vector<std::string> outputLines = Utf8Lines(output);
    Require(diff.lines.size() == outputLines.size(), "one compared line for each output line");
    for (std::size_t l = 0; l < diff.lines.size(); ++l) {
        const DiffLine& line = diff.lines[l];
        std::string newSide;
        std::string oldSide;
        for (const DiffPiece& piece : line.pieces) {
            newSide += piece.output;
            oldSide += piece.source;
        }
        Require(newSide == outputLines[l], "the pieces' output side is the output line");
        // A line without an origin has no source paragraph to check its source side against.
        if (line.origin) {
            const std::vector<std::string> sourceLines =
                Utf8Lines(sources[line.origin->source].bytes);
            Require(line.origin->line < sourceLines.size(), "the origin is a line of its source");
            Require(oldSide == sourceLines[line.origin->line],
                    "the pieces' source side is the source paragraph");
        }
    }
    (void)DiffPlainText(diff, true);
    return 0;
}

}  // namespace pf::fuzz
