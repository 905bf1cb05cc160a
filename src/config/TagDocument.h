#pragma once

// Named values kept as text: entries "<%%" + name + "%%>" + value + "<%%/" + name + "%%>", one
// after another, each starting on a new line. There is no escaping, so a reader moves forward
// through the text and finds the tags in the order in which the writer put them.

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

std::string OpeningTag(std::string_view name);
std::string ClosingTag(std::string_view name);
// OpeningTag(name) + value + ClosingTag(name).
std::string TagEntry(std::string_view name, std::string_view value);

// A value that would change the shape of the document it is stored in. what() names the entry
// and says what is wrong, ready to be shown.
class TagValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

enum class TagValueLines {
    Single,  // the entry must stay on its line: ReplaceTagLine finds it there
    Multi,   // a memo: line breaks are part of the value
};

// Throws TagValueError when storing the value under the tag could cut the document or add an
// entry to it: a NUL byte ends the text for every reader, "<%%" begins a tag, and a line
// break in a single-line value moves the rest of it onto a line of its own.
void CheckTagValue(std::string_view name, std::string_view value, TagValueLines lines);

// The value between the first opening tag in state and the first closing tag after it, tags
// compared ignoring the case of ASCII letters. state is cut to begin at that closing tag (or
// right after the opening tag when there is no closing tag); a missing opening tag gives an
// empty value and leaves state alone.
std::string ExtractTagValue(std::string& state, std::string_view openingTag,
                            std::string_view closingTag);

// text without one trailing CR LF.
std::string StripTrailingCrLf(std::string_view text);

// Replaces the first line that contains openingTag (compared exactly) by opening tag + value +
// closing tag, or appends that entry when no line contains it.
void ReplaceTagLine(std::vector<std::string>& lines, std::string_view openingTag,
                    std::string_view closingTag, std::string_view value);

// Reads the tags of a document in order. Does what ExtractTagValue does to its state, keeping
// a position instead of copying the rest of the text at every tag.
class TagReader {
public:
    // text is the document's lines joined with CR LF after each one.
    explicit TagReader(std::string text);

    // Reads the document from a file by the text-file rules. Throws FileError, also for a file
    // that is not a regular file or is larger than kMaxDocumentFileSize.
    static TagReader FromFile(const std::filesystem::path& path);

    std::string Extract(std::string_view openingTag, std::string_view closingTag);
    // Extract(OpeningTag(name), ClosingTag(name)).
    std::string Value(std::string_view name);

    // What is left of the reading state.
    std::string_view Rest() const;

    // The line (from 1) on which the last Extract found its opening tag; 0 when it found none.
    std::size_t LineOfLastTag() const;

private:
    std::string text_;
    std::size_t position_ = 0;
    std::size_t lastOpening_ = std::string::npos;
};

// Writes the entries as the lines of a file, each followed by CR LF, replacing the file whole
// or not at all. Throws FileError naming the file.
void WriteTagDocument(const std::filesystem::path& path, const std::vector<std::string>& entries);

}  // namespace pf
