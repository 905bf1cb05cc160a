#pragma once

// Settings files (*.set): every option of the wizard as a tag document of 30 entries, read and
// applied one entry at a time through a SettingsTarget.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/SettingsTarget.h"

namespace pf {

// A boolean or integer value of a settings file that does not convert. what() is the message
// to show, e.g. "'abc' is not a valid integer value"; a load also tells the entry and the line
// of the file it stands on.
class SettingsValueError : public std::runtime_error {
public:
    explicit SettingsValueError(const std::string& message, std::string entry = {},
                                std::size_t line = 0)
        : std::runtime_error(message), entry_(std::move(entry)), line_(line) {}

    // The tag of the entry, empty when the value was not read from a file.
    const std::string& Entry() const { return entry_; }
    // The line of the file (from 1) the entry's tag stands on; 0 when the file has no such
    // entry where the load looked for it (missing, or out of its order).
    std::size_t Line() const { return line_; }

private:
    std::string entry_;
    std::size_t line_;
};

// A decimal number such as "-1", "0" or "2.5" (0 is false, any other number true), or "True" /
// "False" in any case. Anything else, the empty text included, throws SettingsValueError.
bool ParseSettingsBoolean(std::string_view value);

// The range of the counts (ParagraphsPerArticle, ArticlesToWrite, Copies).
inline constexpr int kMinSettingsCount = 1;
inline constexpr int kMaxSettingsCount = 1000000;

// A decimal whole number, optionally signed, clamped into kMinSettingsCount to
// kMaxSettingsCount (numbers too large for an int are clamped too). Anything else throws
// SettingsValueError.
int ParseSettingsInteger(std::string_view value);

// "-1" for true, "0" for false.
std::string EncodeSettingsBoolean(bool value);

// The 30 entries, one per line, from what the target's controls hold; a memo's line breaks
// become CR LF. Throws TagValueError (from config/TagDocument.h) for the first value that
// cannot be stored: a NUL byte or "<%%" anywhere, a line break in a single-line text.
std::vector<std::string> SettingsFileLines(const SettingsTarget& target);

// Writes SettingsFileLines, replacing the file whole or not at all. Throws TagValueError
// before the file is touched, FileError naming the file when it cannot be written.
void SaveSettingsFile(const std::filesystem::path& path, const SettingsTarget& target);

// Reads the entries in their fixed order and applies each one to the target as soon as it is
// read. Does nothing and returns false when no file exists at the path. A value that does not
// convert throws SettingsValueError: the entries before it have been applied, the later ones
// not. A file that cannot be read, that is not a regular file (a FIFO, a device) or that is
// larger than 64 MiB throws FileError before anything is applied.
bool LoadSettingsFile(const std::filesystem::path& path, SettingsTarget& target);

// LoadSettingsFile on a document already read: its lines joined with CR LF after each one.
void ApplySettingsDocument(std::string text, SettingsTarget& target);

}  // namespace pf
