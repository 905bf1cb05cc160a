#include <string>
#include <string_view>
#include <vector>

#include "FuzzTargets.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"

namespace pf::fuzz {

namespace {

// Tag names a reader asks for, among them the names and cases hand-written files use.
constexpr std::string_view kNames[] = {"InputFolder", "inputfolder", "Swap",    "TB1",
                                       "LastNewsId",  "SynFileName", "Banner1", "A"};

// A value cut from the input, for the store check.
std::string_view Slice(std::string_view bytes, std::size_t seed) {
    if (bytes.empty()) {
        return bytes;
    }
    const std::size_t start = seed % bytes.size();
    return bytes.substr(start, (seed / 7) % 40);
}

}  // namespace

int FuzzTagDocument(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string document = JoinLinesCrLf(SplitLines(bytes));

    // The reader that keeps a position and the routine that cuts its state are one rule.
    TagReader reader(document);
    std::string state = document;
    for (const std::string_view name : kNames) {
        const std::string opening = OpeningTag(name);
        const std::string closing = ClosingTag(name);
        const std::string fromReader = reader.Extract(opening, closing);
        const std::string fromState = ExtractTagValue(state, opening, closing);
        Require(fromReader == fromState, "TagReader and ExtractTagValue agree");
        Require(reader.Rest() == state, "TagReader and ExtractTagValue keep the same rest");
    }

    // A value that passes the check never cuts or adds a line: every other entry survives.
    std::vector<std::string> lines = SplitLines(document);
    for (std::size_t seed = 0; seed < 4 && !bytes.empty(); ++seed) {
        const std::string_view value = Slice(bytes, bytes[seed % bytes.size()] * 131 + seed);
        try {
            CheckTagValue("LastNewsId", value, TagValueLines::Single);
        } catch (const TagValueError&) {
            continue;
        }
        std::vector<std::string> stored = lines;
        ReplaceTagLine(stored, OpeningTag("LastNewsId"), ClosingTag("LastNewsId"), value);
        const std::vector<std::string> reread = SplitLines(JoinLinesCrLf(stored));
        Require(reread == stored, "a stored single-line value keeps the document's lines");
        Require(stored.size() == lines.size() || stored.size() == lines.size() + 1,
                "storing replaces one line or appends one");
    }
    Require(StripTrailingCrLf(document + "\r\n") == document, "one CR LF is stripped");
    return 0;
}

}  // namespace pf::fuzz
