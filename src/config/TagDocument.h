#pragma once

// Named values kept as text: entries "<%%" + name + "%%>" + value + "<%%/" + name + "%%>", one
// after another, each starting on a new line. There is no escaping, so a reader moves forward
// through the text and finds the tags in the order in which the writer put them.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

std::string OpeningTag(std::string_view name);
std::string ClosingTag(std::string_view name);
// OpeningTag(name) + value + ClosingTag(name).
std::string TagEntry(std::string_view name, std::string_view value);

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

    // Reads the document from a file by the text-file rules. Throws FileError.
    static TagReader FromFile(const std::filesystem::path& path);

    std::string Extract(std::string_view openingTag, std::string_view closingTag);
    // Extract(OpeningTag(name), ClosingTag(name)).
    std::string Value(std::string_view name);

    // What is left of the reading state.
    std::string_view Rest() const;

private:
    std::string text_;
    std::size_t position_ = 0;
};

// Writes the entries as the lines of a file, each followed by CR LF, replacing the file whole
// or not at all. Throws FileError naming the file.
void WriteTagDocument(const std::filesystem::path& path, const std::vector<std::string>& entries);

}  // namespace pf
