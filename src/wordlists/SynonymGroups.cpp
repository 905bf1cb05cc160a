#include "wordlists/SynonymGroups.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include "common/CaseFolding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "common/WorkerThreads.h"

namespace pf {

// One part of a list's file: its lines framed one after the other as the list keeps them,
// and their members gathered for the index. Large lists are read in several parts at once.
struct SynonymGroups::Part {
    LargeString text;
    std::vector<std::size_t> ends;  // where each framed line ends in text
    // The lines (numbered within the part) whose written form differs from their key.
    std::vector<std::pair<std::size_t, std::string>> written;
    MemberBatch members;
    bool tooLarge = false;  // more text than the index can number: the list is searched
};

namespace {

// Parts of at least this size are worth a thread of their own.
constexpr std::size_t kBytesPerThread = std::size_t{1} << 20;
constexpr std::size_t kMostThreads = 8;

}  // namespace

std::size_t SynonymGroups::ThreadsFor(std::size_t bytes, std::size_t workers) {
    return std::clamp(bytes / kBytesPerThread, std::size_t{1},
                      std::clamp(workers, std::size_t{1}, kMostThreads));
}

namespace {

// The bytes cut into at most `count` pieces of about the same size, each ending after a line
// feed (or at the end), so that every piece holds whole lines.
std::vector<std::string_view> SplitAtLineFeeds(std::string_view bytes, std::size_t count) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t k = 1; k < count && start < bytes.size(); ++k) {
        const std::size_t target = std::max(start, bytes.size() / count * k);
        const std::size_t feed = bytes.find('\n', target);
        if (feed == std::string_view::npos) {
            break;
        }
        pieces.push_back(bytes.substr(start, feed + 1 - start));
        start = feed + 1;
    }
    pieces.push_back(bytes.substr(start));
    return pieces;
}

// Frames one line as "/" + key + "/" at the end of the part's text and gathers its members.
void AddFramedLine(SynonymGroups::Part& part, std::string_view line, TextEncoding encoding) {
    const std::size_t index = part.ends.size();
    const std::size_t at = part.text.size();
    unsigned char seen = 0;  // every byte or-ed together: its high bit tells of non-ASCII
    part.text.resize(at + line.size() + 2);
    char* out = part.text.data() + at;
    *out++ = '/';
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        seen |= byte;
        *out++ = static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0));
    }
    *out = '/';
    if ((seen & 0x80) != 0) {
        // Letters beyond ASCII: the key is the text in UTF-8, the written form stays apart.
        std::string key = AsciiCaseKey(line, encoding);
        std::string_view written(part.text.data() + at + 1, line.size());
        if (key != written) {
            part.written.emplace_back(index, std::string(written));
            part.text.resize(at + 1);
            part.text.append(key);
            part.text.push_back('/');
        }
    }
    part.ends.push_back(part.text.size());
    part.tooLarge = part.tooLarge || !MemberBatch::Fits(part.text.size());
    if (!part.tooLarge) {
        part.members.AddLine(std::string_view(part.text).substr(at),
                             static_cast<std::uint32_t>(index), at);
    }
}

// Frames the lines of one piece of a file; `room` is the text to make room for at once.
void ParsePart(std::string_view bytes, TextEncoding encoding, std::size_t room,
               SynonymGroups::Part& part, const StopCheck& stop) {
    // Room made at once, so that nothing grows while the lines are added: a line ends at a
    // line break or the end (breaks are few and found fast), and a member takes a byte and the
    // "/" or line break after it, but the last. Room reserved and never used costs nothing.
    const auto count = [bytes](char c) {
        std::size_t found = 0;
        for (std::size_t at = bytes.find(c); at != std::string_view::npos;
             at = bytes.find(c, at + 1)) {
            ++found;
        }
        return found;
    };
    part.text.reserve(room);
    part.ends.reserve(count('\n') + count('\r') + 1);
    part.members.Reserve(bytes.size() / 2 + 1);
    // A Stop is asked for after every so many lines.
    constexpr std::size_t kLinesBetweenStopChecks = 4096;
    std::size_t untilStopCheck = kLinesBetweenStopChecks;
    ForEachLine(bytes, [&](std::string_view line) {
        if (--untilStopCheck == 0) {
            untilStopCheck = kLinesBetweenStopChecks;
            StopIfAsked(stop);
        }
        AddFramedLine(part, line, encoding);
    });
}

}  // namespace

SynonymGroups::SynonymGroups(std::vector<std::string> lines) {
    std::size_t total = 0;
    std::size_t members = 0;
    bool utf8 = true;
    for (const auto& line : lines) {
        total += line.size() + 2;
        members += static_cast<std::size_t>(std::count(line.begin(), line.end(), '/')) + 1;
        utf8 = utf8 && IsValidUtf8(line);
    }
    encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::vector<Part> parts(1);
    parts[0].text.reserve(total);
    parts[0].ends.reserve(lines.size());
    parts[0].members.Reserve(members);
    for (auto& line : lines) {
        AddFramedLine(parts[0], line, encoding_);
        std::string().swap(line);  // hand the memory back as we go
    }
    Assemble(parts, 1);
}

SynonymGroups SynonymGroups::FromFile(const std::filesystem::path& path) {
    return FromFile(path, DefaultWorkerCount());
}

SynonymGroups SynonymGroups::FromFile(const std::filesystem::path& path, std::size_t workers) {
    SynonymGroups groups;
    std::vector<Part> parts;
    std::size_t threads = 1;
    {
        LargeString bytes = ReadLargeFileBytes(path);
        TakeByteOrderMark(bytes);  // a list in UTF-16 is read as its text
        threads = ThreadsFor(bytes.size(), workers);
        parts = groups.ParseParts(bytes, threads);
    }  // the file's bytes go before the index takes its memory
    groups.Assemble(parts, threads);
    return groups;
}

SynonymGroups SynonymGroups::FromBytes(std::string_view bytes) {
    return FromBytes(bytes, ThreadsFor(bytes.size(), DefaultWorkerCount()));
}

SynonymGroups SynonymGroups::FromBytes(std::string_view bytes, std::size_t threads) {
    SynonymGroups groups;
    std::vector<Part> parts = groups.ParseParts(bytes, threads);
    groups.Assemble(parts, threads);
    return groups;
}

std::optional<SynonymGroups> SynonymGroups::FromBytes(std::string_view bytes, std::size_t threads,
                                                      const StopCheck& stop) {
    try {
        StopIfAsked(stop);
        SynonymGroups groups;
        std::vector<Part> parts = groups.ParseParts(bytes, threads, stop);
        groups.Assemble(parts, threads, stop);
        StopIfAsked(stop);
        return groups;
    } catch (const LoadStopped&) {
        return std::nullopt;
    }
}

std::vector<SynonymGroups::Part> SynonymGroups::ParseParts(std::string_view bytes,
                                                           std::size_t threads,
                                                           const StopCheck& stop) {
    bytes = UpToNul(bytes);
    const std::vector<std::string_view> pieces =
        SplitAtLineFeeds(bytes, std::max<std::size_t>(threads, 1));
    // The list's encoding is decided by all of its bytes, but each piece can be looked at on
    // its own: a line feed is never part of a UTF-8 sequence.
    std::vector<char> valid(pieces.size());
    RunOnThreads(pieces.size(), [&](std::size_t k) { valid[k] = IsValidUtf8(pieces[k]); });
    encoding_ = std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; })
                    ? TextEncoding::Utf8
                    : TextEncoding::Windows1252;
    std::vector<Part> parts(pieces.size());
    RunOnThreads(pieces.size(), [&](std::size_t k) {
        // The first part's text becomes the list's: it has room for all of it.
        const std::string_view room = k == 0 ? bytes : pieces[k];
        ParsePart(pieces[k], encoding_, room.size() + room.size() / 8 + 16, parts[k], stop);
    });
    return parts;
}

void SynonymGroups::Assemble(std::vector<Part>& parts, std::size_t threads, const StopCheck& stop) {
    std::size_t lines = 0;
    bool tooLarge = false;
    for (const Part& part : parts) {
        lines += part.ends.size();
        tooLarge = tooLarge || part.tooLarge;
    }
    text_ = std::move(parts[0].text);
    starts_.reserve(lines + 1);
    std::vector<MemberIndex::Part> indexed;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        Part& part = parts[k];
        const std::size_t textStart = k == 0 ? 0 : text_.size();
        const std::size_t firstLine = size();
        if (k > 0) {
            StopIfAsked(stop);
            text_.append(part.text);
            LargeString().swap(part.text);
        }
        for (const std::size_t end : part.ends) {
            starts_.push_back(textStart + end);
        }
        for (auto& [line, written] : part.written) {
            written_.emplace(firstLine + line, std::move(written));
        }
        indexed.push_back({&part.members, textStart, static_cast<std::uint32_t>(firstLine)});
    }
    // A list too large for the index to number (lines or bytes) is searched instead.
    scanOnly_ =
        tooLarge || lines >= kNoLine || !index_.Build(text_, starts_, indexed, threads, stop);
    PrepareDraws();
}

void SynonymGroups::PrepareDraws() {
    memberStarts_ = OncePerLine<std::vector<std::size_t>>(size());
    convertedMembers_ = OncePerLine<ConvertedMembers>(size());
}

void SynonymGroups::Save(TableFileWriter& out) const {
    out.WriteValue(static_cast<std::uint64_t>(encoding_));
    out.WriteValue(std::uint64_t{scanOnly_});
    out.WriteTable(text_);
    out.WriteTable(starts_);
    out.WriteValue(std::uint64_t{written_.size()});
    for (const auto& [line, written] : written_) {
        out.WriteValue(std::uint64_t{line});
        out.WriteTable(written);
    }
    index_.Save(out);
}

std::optional<SynonymGroups> SynonymGroups::Load(TableFileReader& in) {
    SynonymGroups groups;
    std::uint64_t encoding = 0;
    std::uint64_t scanOnly = 0;
    std::uint64_t written = 0;
    if (!in.ReadValue(encoding) || !in.ReadValue(scanOnly) || !in.ReadTable(groups.text_) ||
        !in.ReadTable(groups.starts_) || !in.ReadValue(written)) {
        return std::nullopt;
    }
    for (std::uint64_t k = 0; k < written; ++k) {
        std::uint64_t line = 0;
        std::string text;
        if (!in.ReadValue(line) || !in.ReadTable(text)) {
            return std::nullopt;
        }
        groups.written_.emplace(static_cast<std::size_t>(line), std::move(text));
    }
    if (encoding > static_cast<std::uint64_t>(TextEncoding::Windows1252) ||
        !groups.index_.Load(in)) {
        return std::nullopt;
    }
    groups.encoding_ = static_cast<TextEncoding>(encoding);
    groups.scanOnly_ = scanOnly != 0;
    // Nothing read is used before the whole file has passed its checksum and its tables have
    // been found to fit together.
    if (!in.Finish() || !groups.TablesHold()) {
        return std::nullopt;
    }
    groups.PrepareDraws();
    return groups;
}

bool SynonymGroups::TablesHold() const {
    if (starts_.empty() || starts_.front() != 0 || starts_.back() != text_.size()) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < starts_.size(); ++i) {
        // A framed line holds at least its two slashes.
        if (starts_[i + 1] < starts_[i] + 2 || text_[starts_[i]] != '/' ||
            text_[starts_[i + 1] - 1] != '/') {
            return false;
        }
    }
    const std::size_t lines = size();
    for (const auto& entry : written_) {
        if (entry.first >= lines) {
            return false;
        }
    }
    return scanOnly_ || index_.FitsText(text_.size(), lines);
}

std::size_t SynonymGroups::size() const {
    return starts_.size() - 1;
}

std::string_view SynonymGroups::FramedLine(std::size_t index) const {
    return std::string_view(text_).substr(starts_[index], starts_[index + 1] - starts_[index]);
}

std::string_view SynonymGroups::Line(std::size_t index) const {
    const std::string_view framed = FramedLine(index);
    return framed.substr(1, framed.size() - 2);
}

std::string_view SynonymGroups::WrittenLine(std::size_t index) const {
    const auto found = written_.find(index);
    return found == written_.end() ? Line(index) : std::string_view(found->second);
}

std::optional<std::size_t> SynonymGroups::ScanForFramedWord(std::string_view w) const {
    std::string pattern;
    pattern.reserve(w.size() + 2);
    pattern.push_back('/');
    pattern.append(w);
    pattern.push_back('/');
    const std::string_view text(text_);
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(pattern, from);
        if (at == std::string_view::npos) {
            return std::nullopt;
        }
        // A find in the joined text can run across two framed lines; only a match inside one
        // line counts.
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), at);
        const std::size_t line = static_cast<std::size_t>(next - starts_.begin()) - 1;
        if (at + pattern.size() <= *next) {
            return line;
        }
        from = at + 1;
    }
}

std::optional<std::size_t> SynonymGroups::FindGroup(std::string_view w,
                                                    TextEncoding wordEncoding) const {
    if (NeedsFolding(w)) {
        return FindKey(AsciiCaseKey(w, wordEncoding));
    }
    return FindKey(w);
}

std::uint64_t SynonymGroups::Identity::Next() {
    static std::atomic<std::uint64_t> next{1};  // 0 marks an empty place in a thread's memory
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// The look-ups a thread made last, by the list and the word: a text uses its common words over
// and over, and a large list's index does not stay in the processor's cache, so a word looked
// up again is answered from here. The word itself is kept and compared: an answer is never
// another word's. Longer words are looked up each time.
struct RememberedLookUp {
    std::uint64_t list = 0;
    std::uint32_t line = 0;  // the line + 1, or 0 for no line
    std::uint8_t length = 0;
    char word[19] = {};
};
constexpr std::size_t kRememberedLookUps = 2048;

RememberedLookUp& RememberedPlace(std::string_view key) {
    thread_local std::unique_ptr<RememberedLookUp[]> remembered;
    if (!remembered) {
        remembered = std::make_unique<RememberedLookUp[]>(kRememberedLookUps);
    }
    return remembered[MemberIndex::HashOf(key) % kRememberedLookUps];
}

}  // namespace

std::optional<std::size_t> SynonymGroups::FindKey(std::string_view w) const {
    if (w.size() > sizeof RememberedLookUp::word) {
        return LookUpKey(w);
    }
    RememberedLookUp& place = RememberedPlace(w);
    if (place.list == identity_.value() && place.length == w.size() &&
        std::string_view(place.word, place.length) == w) {
        return place.line == 0 ? std::nullopt : std::optional<std::size_t>(place.line - 1);
    }
    const std::optional<std::size_t> line = LookUpKey(w);
    if (!line || *line < UINT32_MAX) {
        place.list = identity_.value();
        place.line = line ? static_cast<std::uint32_t>(*line + 1) : 0;
        place.length = static_cast<std::uint8_t>(w.size());
        std::copy(w.begin(), w.end(), place.word);
    }
    return line;
}

std::optional<std::size_t> SynonymGroups::LookUpKey(std::string_view w) const {
    if (scanOnly_) {
        return ScanForFramedWord(w);
    }
    const std::optional<std::uint32_t> line = index_.Find(text_, starts_, w);
    if (!line) {
        return std::nullopt;
    }
    return *line;
}

std::vector<std::string> SynonymGroups::Members(std::size_t index) const {
    return SplitByChar('/', WrittenLine(index));
}

namespace {

// A member in the article's encoding, or nullopt when the article cannot hold it.
std::optional<std::string> ConvertMember(std::string_view member, TextEncoding from,
                                         TextEncoding to) {
    if (from == to) {
        return std::string(member);
    }
    return EncodeFromUtf8(DecodeToUtf8(member, from), to);
}

// Lines up to this long are drawn from by stepping over their slashes: as fast as a table of
// where their members start, and without its memory for each of the many short groups drawn.
constexpr std::size_t kLongestLineWalked = 256;

// The members of a line as SplitByChar('/') gives them: found through where they start, or, for
// a short line without that table, by walking the line.
class LineMembers {
public:
    LineMembers(std::string_view line, const std::vector<std::size_t>* starts)
        : line_(line), starts_(starts) {}

    std::size_t size() const {
        // One member before every "/" and one after the last, unless the line ends there.
        const std::size_t pieces =
            starts_ != nullptr
                ? starts_->size()
                : static_cast<std::size_t>(std::count(line_.begin(), line_.end(), '/')) + 1;
        return line_.empty() || line_.back() == '/' ? pieces - 1 : pieces;
    }

    std::string_view operator[](std::size_t k) const {
        std::size_t begin = 0;
        std::size_t end = 0;
        if (starts_ != nullptr) {
            begin = (*starts_)[k];
            end = k + 1 < starts_->size() ? (*starts_)[k + 1] - 1 : line_.size();
        } else {
            for (; k > 0; --k) {
                begin = line_.find('/', begin) + 1;
            }
            end = std::min(line_.find('/', begin), line_.size());
        }
        return line_.substr(begin, end - begin);
    }

private:
    std::string_view line_;
    const std::vector<std::size_t>* starts_;
};

}  // namespace

std::optional<std::string> SynonymGroups::PickSynonym(std::string_view w,
                                                      TextEncoding articleEncoding,
                                                      RandomSource& random) const {
    const std::optional<std::size_t> found = FindGroup(w, articleEncoding);
    if (!found) {
        return std::nullopt;
    }
    const std::size_t line = *found;
    const std::string_view l = WrittenLine(line);
    const bool walked = l.size() <= kLongestLineWalked;
    const LineMembers members(
        l, walked ? nullptr : &memberStarts_.Get(line, [l] { return PieceStarts(l); }));
    if (encoding_ != articleEncoding) {
        const auto convert = [&] {
            ConvertedMembers made;
            made.asWritten = std::all_of(
                l.begin(), l.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (made.asWritten) {
                return made;
            }
            for (const auto& member : SplitByChar('/', l)) {
                if (auto converted = ConvertMember(member, encoding_, articleEncoding)) {
                    made.members.push_back(std::move(*converted));
                }
            }
            return made;
        };
        std::optional<ConvertedMembers> madeNow;
        const ConvertedMembers& converted =
            walked ? madeNow.emplace(convert()) : convertedMembers_.Get(line, convert);
        if (!converted.asWritten) {
            // Only the members the article can hold take part in the draw.
            if (converted.members.empty()) {
                return std::nullopt;
            }
            return converted
                .members[static_cast<std::size_t>(random.Below(converted.members.size()))];
        }
    }
    if (members.size() == 0) {
        return std::nullopt;
    }
    return std::string(members[static_cast<std::size_t>(random.Below(members.size()))]);
}

std::vector<std::string> SynonymGroups::MembersOtherThan(std::string_view w,
                                                         TextEncoding articleEncoding) const {
    std::vector<std::string> others;
    const std::optional<std::size_t> found = FindGroup(w, articleEncoding);
    if (!found) {
        return others;
    }
    const std::string key = AsciiCaseKey(w, articleEncoding);
    for (const std::string& member : Members(*found)) {
        auto converted = ConvertMember(member, encoding_, articleEncoding);
        if (!converted || converted->empty() || AsciiCaseKey(*converted, articleEncoding) == key ||
            std::find(others.begin(), others.end(), *converted) != others.end()) {
            continue;
        }
        others.push_back(std::move(*converted));
    }
    return others;
}

}  // namespace pf
