#pragma once

// What a run changed in an article, worked out from the two texts alone: each line of the
// output is matched with the source paragraph it came from (among one or several sources, so
// a swapped article names the article and paragraph of each of its paragraphs), and the
// matched pair is compared word by word. A word or a phrase put in place of a word is a
// replacement; an output line that no source paragraph accounts for is inserted text.
// GUI-free: the report window and the command line show the same result.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/LineDiff.h"

namespace pf {

struct DiffSource {
    std::string name;   // as shown ("dogs.txt")
    std::string bytes;  // the article's bytes, in its own encoding
};

// Where an output line came from.
struct DiffOrigin {
    std::size_t source = 0;     // index into the sources
    std::size_t line = 0;       // the source's line, from 0
    std::size_t paragraph = 0;  // among the source's non-blank lines, from 1
};

struct DiffLine {
    std::string output;                // the output line, in UTF-8
    std::optional<DiffOrigin> origin;  // none for a blank line or inserted text
    bool inserted = false;             // a non-blank line no source paragraph accounts for
    std::vector<DiffPiece> pieces;     // the line's text, piece by piece
};

struct ArticleDiff {
    std::vector<std::string> sourceNames;
    std::vector<DiffLine> lines;  // every line of the output, blank ones included
    // The paragraphs do not follow one source in its order: from several sources, or
    // reordered (a swap), so each paragraph's origin is worth showing.
    bool rearranged = false;

    // The words the run replaced, as its log counts them: an "a" or "an" that only changed to
    // agree with the word after it (IsArticleAgreement) is not one.
    std::size_t Replacements() const;
    std::size_t InsertedLines() const;
};

// "a" put for "an" or "an" for "a" (in any case): the run changes the article only so that it
// agrees with the replaced word after it, never as a replacement of its own.
bool IsArticleAgreement(const DiffPiece& piece);

// Compares the output's bytes with its sources' bytes.
ArticleDiff CompareArticle(std::string_view output, const std::vector<DiffSource>& sources);

// The output line by line (ended by LF) with every replacement written as "[new|old]", a
// word the output lacks as "[|old]" and a word it added as "[new|]"; inserted lines, and for
// a rearranged article each paragraph's origin, on a line of their own before it, as
// "[[inserted]]" and "[[from dogs.txt, paragraph 2]]". With colours, ANSI escapes mark them
// in place of the brackets' meaning: the brackets stay.
std::string DiffPlainText(const ArticleDiff& diff, bool colours);

// "dogs.txt, paragraph 2".
std::string OriginText(const ArticleDiff& diff, const DiffOrigin& origin);

// What an output of a run came from, by its name: a copy "name copy n.ext" of the source
// "name.ext" or of the swapped article "name.ext" beside it, a source of its own name (the
// insertion alone), or else every source: a swapped article draws its paragraphs from all.
std::vector<std::filesystem::path> SourcesOfOutput(
    const std::filesystem::path& output, const std::vector<std::filesystem::path>& sources);

}  // namespace pf
