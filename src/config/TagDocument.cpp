/*
 * Builds, checks and extracts values held between an opening and a closing tag, and reads or
 * writes whole documents of them through the text-file helpers. ExtractFrom holds the search rule
 * for both ways of reading: ExtractTagValue cuts the caller's string, while TagReader keeps its
 * text whole and moves a position. Reading only goes forward, so an entry that stands before the
 * current position comes back empty.
 */
#include "config/TagDocument.h"

#include <algorithm>

#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

namespace {

struct Found {
    std::string value;
    std::size_t next;  // where the reading state begins afterwards
    std::size_t opening = std::string_view::npos;  // where the opening tag stands
};

// The one extraction rule, over a position in a text.
Found ExtractFrom(std::string_view text, std::size_t from, std::string_view openingTag,
                  std::string_view closingTag) {
    // For an entry A with the value x at the start of the text, the opening tag fills positions 0
    // to 6, the value starts at 7 and the closing tag at 8, where reading resumes. The closing tag
    // left in the text does no harm, as its slash keeps it from matching an opening tag.
    const std::size_t open = FindIgnoringAsciiCase(text, openingTag, from);
    if (open == std::string_view::npos) {
        // The position stays where it was, so one missing entry does not hide those after it.
        return {std::string(), from};
    }
    const std::size_t valueStart = open + openingTag.size();
    const std::size_t close = FindIgnoringAsciiCase(text, closingTag, valueStart);
    if (close == std::string_view::npos) {
        return {std::string(), valueStart, open};
    }
    return {std::string(text.substr(valueStart, close - valueStart)), close, open};
}

}  // namespace

std::string OpeningTag(std::string_view name) {
    std::string tag = "<%%";
    tag.append(name);
    tag.append("%%>");
    return tag;
}

std::string ClosingTag(std::string_view name) {
    std::string tag = "<%%/";
    tag.append(name);
    tag.append("%%>");
    return tag;
}

std::string TagEntry(std::string_view name, std::string_view value) {
    std::string entry = OpeningTag(name);
    entry.append(value);
    entry.append(ClosingTag(name));
    return entry;
}

void CheckTagValue(std::string_view name, std::string_view value, TagValueLines lines) {
    const auto refuse = [name](const char* reason) {
        throw TagValueError("The value of " + std::string(name) + " cannot be stored: " + reason);
    };
    if (value.find('\0') != std::string_view::npos) {
        refuse("it holds a NUL byte");
    }
    // Closing tags begin with the same three characters, so this one search covers both kinds.
    if (value.find("<%%") != std::string_view::npos) {
        refuse("it holds \"<%%\", which begins a tag");
    }
    if (lines == TagValueLines::Single && value.find_first_of("\r\n") != std::string_view::npos) {
        refuse("it must be a single line");
    }
}

std::string ExtractTagValue(std::string& state, std::string_view openingTag,
                            std::string_view closingTag) {
    Found found = ExtractFrom(state, 0, openingTag, closingTag);
    if (found.next > 0) {
        state.erase(0, found.next);
    }
    return std::move(found.value);
}

// Takes off one pair only: two trailing CR LF leave one, and a lone LF stays.
std::string StripTrailingCrLf(std::string_view text) {
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") {
        text.remove_suffix(2);
    }
    return std::string(text);
}

void ReplaceTagLine(std::vector<std::string>& lines, std::string_view openingTag,
                    std::string_view closingTag, std::string_view value) {
    // Built before any line changes, so value may view text inside lines.
    std::string entry(openingTag);
    entry.append(value);
    entry.append(closingTag);
    for (auto& line : lines) {
        if (line.find(openingTag) != std::string::npos) {
            line = std::move(entry);
            return;
        }
    }
    lines.push_back(std::move(entry));
}

TagReader::TagReader(std::string text) : text_(std::move(text)) {}

TagReader TagReader::FromFile(const std::filesystem::path& path) {
    // Joining with CR LF gives LineOfLastTag one line feed per line to count.
    return TagReader(JoinLinesCrLf(ReadTextLines(path, kMaxDocumentFileSize)));
}

std::string TagReader::Extract(std::string_view openingTag, std::string_view closingTag) {
    Found found = ExtractFrom(text_, position_, openingTag, closingTag);
    position_ = found.next;
    lastOpening_ = found.opening;
    return std::move(found.value);
}

std::string TagReader::Value(std::string_view name) {
    return Extract(OpeningTag(name), ClosingTag(name));
}

std::string_view TagReader::Rest() const {
    // The view points into text_ and lasts no longer than the reader. position_ never passes the
    // end of the text, so substr does not throw.
    return std::string_view(text_).substr(position_);
}

std::size_t TagReader::LineOfLastTag() const {
    if (lastOpening_ == std::string::npos) {
        return 0;
    }
    // The text's lines are joined with CR LF, so its line feeds count the lines before.
    const auto before = std::string_view(text_).substr(0, lastOpening_);
    // An opening tag at the very start has no line feed before it and gives 1.
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

void WriteTagDocument(const std::filesystem::path& path, const std::vector<std::string>& entries) {
    WriteTextLines(path, entries);
}

}  // namespace pf
