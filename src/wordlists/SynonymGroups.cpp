#include "wordlists/SynonymGroups.h"

#include <algorithm>
#include <functional>

#include "common/CaseFolding.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"

namespace pf {

namespace {

// Calls visit for every line of the bytes, split as SplitLines splits them.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        bytes = bytes.substr(0, nul);
    }
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            visit(bytes.substr(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        visit(bytes.substr(start));
    }
}

}  // namespace

SynonymGroups::SynonymGroups(std::vector<std::string> lines) {
    std::size_t total = 0;
    bool utf8 = true;
    for (const auto& line : lines) {
        total += line.size() + 2;
        utf8 = utf8 && IsValidUtf8(line);
    }
    encoding_ = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::size_t members = 0;
    for (const auto& line : lines) {
        members += static_cast<std::size_t>(std::count(line.begin(), line.end(), '/')) + 1;
    }
    index_.Reserve(members, lines.size());
    text_.reserve(total);
    starts_.reserve(lines.size() + 1);
    for (auto& line : lines) {
        AddLine(line);
        std::string().swap(line);  // hand the memory back as we go
    }
}

SynonymGroups SynonymGroups::FromFile(const std::filesystem::path& path) {
    return FromBytes(ReadFileBytes(path));
}

SynonymGroups SynonymGroups::FromBytes(std::string_view bytes) {
    SynonymGroups groups;
    groups.encoding_ = DetectEncoding(bytes.substr(0, bytes.find('\0')));
    groups.text_.reserve(bytes.size() + bytes.size() / 8 + 16);
    // Sizing the index once from an upper bound of the members (every member ends at a "/"
    // or a line break) saves rehashing a large list several times while it loads.
    const auto count = [&bytes](char c) {
        return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), c));
    };
    groups.index_.Reserve(count('/') + count('\n') + count('\r') + 1,
                          count('\n') + count('\r') + 1);
    ForEachLine(bytes, [&groups](std::string_view line) { groups.AddLine(line); });
    return groups;
}

std::size_t SynonymGroups::size() const {
    return starts_.size() - 1;
}

void SynonymGroups::AddLine(std::string_view line) {
    const std::size_t index = size();
    const std::size_t at = text_.size();
    bool ascii = true;
    text_.resize(at + line.size() + 2);
    char* out = text_.data() + at;
    *out++ = '/';
    for (const char c : line) {
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        *out++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    *out = '/';
    if (!ascii) {
        // Letters beyond ASCII: the key is the folded text, the written form stays apart.
        std::string key = LookupKey(line, encoding_);
        std::string_view written(text_.data() + at + 1, line.size());
        if (key != written) {
            written_.emplace(index, std::string(written));
            text_.resize(at + 1);
            text_.append(key);
            text_.push_back('/');
        }
    }
    starts_.push_back(text_.size());
    if (index < kNoLine) {
        IndexLine(static_cast<std::uint32_t>(index));
    } else {
        scanOnly_ = true;
    }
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

void SynonymGroups::IndexLine(std::uint32_t index) {
    if (!index_.AddLine(text_, index, starts_[index], starts_[index + 1])) {
        scanOnly_ = true;
    }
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
        return FindKey(LookupKey(w, wordEncoding));
    }
    return FindKey(w);
}

std::optional<std::size_t> SynonymGroups::FindKey(std::string_view w) const {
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

}  // namespace

std::optional<std::string> SynonymGroups::PickSynonym(std::string_view w,
                                                      TextEncoding articleEncoding,
                                                      RandomSource& random) const {
    const std::optional<std::size_t> found = FindGroup(w, articleEncoding);
    if (!found) {
        return std::nullopt;
    }
    const std::string_view l = WrittenLine(*found);
    const bool ascii = std::all_of(l.begin(), l.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && encoding_ != articleEncoding) {
        // Only the members the article can hold take part in the draw.
        std::vector<std::string> members;
        for (const auto& member : SplitByChar('/', l)) {
            if (auto converted = ConvertMember(member, encoding_, articleEncoding)) {
                members.push_back(std::move(*converted));
            }
        }
        if (members.empty()) {
            return std::nullopt;
        }
        return std::move(members[static_cast<std::size_t>(random.Below(members.size()))]);
    }
    // As many members as SplitByChar gives: one per "/", plus a last one when l does not end
    // with "/". Counted without splitting, so only the drawn member is copied.
    std::size_t count = static_cast<std::size_t>(std::count(l.begin(), l.end(), '/'));
    if (!l.empty() && l.back() != '/') {
        ++count;
    }
    if (count == 0) {
        return std::nullopt;
    }
    std::size_t wanted = static_cast<std::size_t>(random.Below(count));
    std::size_t begin = 0;
    while (wanted > 0) {
        begin = l.find('/', begin) + 1;
        --wanted;
    }
    const std::size_t end = l.find('/', begin);
    return std::string(
        l.substr(begin, end == std::string_view::npos ? l.size() - begin : end - begin));
}

}  // namespace pf
