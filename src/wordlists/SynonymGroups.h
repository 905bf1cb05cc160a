#pragma once

// The groups of a synonym list as a run uses them: the file's lines in file order, with an
// index so that a look-up costs the same for 20 groups and for 200,000.
//
// Look-up rule. The list's encoding is decided once for the whole file (UTF-8 when all its
// bytes are valid UTF-8, otherwise Windows-1252; see common/Encoding.h), the word's by its
// article. Both sides are compared by their look-up keys (AsciiCaseKey in common/CaseFolding.h:
// the decoded characters as UTF-8 with A to Z lowered; a capital beyond ASCII matches only
// itself):
//   - a line L matches the word w when "/" + AsciiCaseKey(L) + "/" contains "/" +
//     AsciiCaseKey(w) + "/" (whole members only; an empty w matches a line that is empty or has a
//     leading, trailing or doubled "/");
//   - the first matching line in file order is the group; later lines are never examined;
//   - the members are the pieces of that line as written, with A to Z lowered and nothing else
//     changed, split at every "/" (a trailing "/" adds no piece), turned into the article's
//     encoding; a member that encoding cannot hold is left out of the draw, the others are
//     drawn uniformly, empty pieces included.
// The key maps "/" to nothing else and nothing else to "/", so the members of a key and of the
// line correspond one to one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/Encoding.h"
#include "common/LargeTables.h"
#include "common/Random.h"
#include "wordlists/LoadStop.h"
#include "wordlists/MemberIndex.h"
#include "wordlists/TableFile.h"

namespace pf {

class SynonymGroups {
public:
    SynonymGroups() = default;
    explicit SynonymGroups(std::vector<std::string> lines);

    // The lines of the file (text-file rules). Throws FileError when it cannot be read. A large
    // list is read on several threads (one for each megabyte, up to `workers` and at most
    // eight; the machine's cores unless given).
    static SynonymGroups FromFile(const std::filesystem::path& path);
    static SynonymGroups FromFile(const std::filesystem::path& path, std::size_t workers);

    // The lines of a file's bytes (text-file rules), without a copy per line. A large list is
    // read on several threads as FromFile reads it, or on at most `threads`: the result is the
    // same for any number.
    static SynonymGroups FromBytes(std::string_view bytes);
    static SynonymGroups FromBytes(std::string_view bytes, std::size_t threads);
    // The same, given up (nullopt) as soon as `stop` asks for it.
    static std::optional<SynonymGroups> FromBytes(std::string_view bytes, std::size_t threads,
                                                  const StopCheck& stop);
    // The threads a list of that many bytes is read on, with `workers` at most.
    static std::size_t ThreadsFor(std::size_t bytes, std::size_t workers);

    // The parsed list as tables of a file, and read back from one: nullopt when the file was
    // cut or damaged (its checksum, or tables that do not fit together). Throws LoadStopped
    // when the reader's StopCheck asks for it.
    void Save(TableFileWriter& out) const;
    static std::optional<SynonymGroups> Load(TableFileReader& in);

    // PickSynonym: the group of w (already cleaned, in the article's encoding) by the rule
    // above, and one of its members drawn uniformly, in the article's encoding. nullopt when no
    // line matches, the matching line is empty or the article can hold none of its members.
    std::optional<std::string> PickSynonym(std::string_view w, TextEncoding articleEncoding,
                                           RandomSource& random) const;
    // The same for a word in UTF-8.
    std::optional<std::string> PickSynonym(std::string_view w, RandomSource& random) const {
        return PickSynonym(w, TextEncoding::Utf8, random);
    }

    // The members PickSynonym draws from for w, in the article's encoding and in the line's
    // order, each once, without empty ones and without w itself: what a language model
    // chooses among. Empty when no line matches.
    std::vector<std::string> MembersOtherThan(std::string_view w,
                                              TextEncoding articleEncoding) const;

    // The index of the first line in file order that holds w as a whole member, compared by
    // look-up keys, or nullopt.
    std::optional<std::size_t> FindGroup(std::string_view w,
                                         TextEncoding wordEncoding = TextEncoding::Utf8) const;

    // The members of line `index` as written with A to Z lowered, as SplitByChar('/') gives
    // them, in the list's encoding.
    std::vector<std::string> Members(std::size_t index) const;

    std::size_t size() const;

    TextEncoding Encoding() const { return encoding_; }

    struct Part;  // one piece of a file, read on a thread of its own

private:
    static constexpr std::uint32_t kNoLine = UINT32_MAX;

    // Reading a list: its bytes cut into parts at line feeds and framed side by side, then
    // put together and indexed.
    std::vector<Part> ParseParts(std::string_view bytes, std::size_t threads,
                                 const StopCheck& stop = {});
    void Assemble(std::vector<Part>& parts, std::size_t threads, const StopCheck& stop = {});
    // Whether the tables read from a file describe a list, and the tables made for draws.
    bool TablesHold() const;
    void PrepareDraws();
    std::optional<std::size_t> FindKey(std::string_view key) const;
    std::optional<std::size_t> LookUpKey(std::string_view key) const;
    std::string_view FramedLine(std::size_t index) const;
    std::string_view Line(std::size_t index) const;
    std::string_view WrittenLine(std::size_t index) const;
    std::optional<std::size_t> ScanForFramedWord(std::string_view w) const;

    TextEncoding encoding_ = TextEncoding::Utf8;
    // The look-up key of every line, framed as "/" + key + "/", one after the other.
    LargeString text_;
    // The lines whose written form (A to Z lowered) differs from their key; every other line
    // is written as its key.
    std::unordered_map<std::size_t, std::string> written_;
    // Where each framed line starts in text_, plus one entry for the end.
    std::vector<std::size_t> starts_{0};
    MemberIndex index_;
    // For a draw that costs the same whatever the size of the group: where the members of a
    // long line start, and the members of a long line beyond ASCII in the other encoding (a
    // list has one encoding, an article the other: there are two), both made on the line's
    // first draw.
    struct ConvertedMembers {
        bool asWritten = false;            // the line is ASCII: every member reads the same
        std::vector<std::string> members;  // else those the other encoding can hold, in order
    };
    OncePerLine<std::vector<std::size_t>> memberStarts_;
    OncePerLine<ConvertedMembers> convertedMembers_;
    // Set when a list too large for the index to number (lines or bytes) has to be searched
    // instead.
    bool scanOnly_ = false;
    // Tells this list's answers apart in the look-ups each thread remembers (see FindKey). A
    // moved list takes it along; the list it was moved from gets a new one.
    class Identity {
    public:
        Identity() : value_(Next()) {}
        Identity(Identity&& other) noexcept : value_(other.value_) { other.value_ = Next(); }
        Identity& operator=(Identity&& other) noexcept {
            value_ = other.value_;
            other.value_ = Next();
            return *this;
        }
        std::uint64_t value() const { return value_; }

    private:
        static std::uint64_t Next();
        std::uint64_t value_;
    };
    Identity identity_;
};

}  // namespace pf
