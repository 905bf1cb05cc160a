#include "wordlists/Thesaurus.h"

#include <QChar>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <unordered_map>

#include "common/Encoding.h"
#include "common/StringUtils.h"

namespace pf {

namespace {

std::string_view TrimView(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsUtf8Name(std::string_view name) {
    const std::string lower = LowerAscii(name);
    return lower == "utf-8" || lower == "utf8";
}

std::string ConvertWithIconv(std::string_view bytes, const std::string& encoding) {
    iconv_t converter = iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        throw ThesaurusError("the thesaurus's encoding \"" + encoding + "\" is not known");
    }
    const std::unique_ptr<void, int (*)(iconv_t)> closer(converter, iconv_close);
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t result = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
        done = out.size() - outLeft;
        if (result != static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const std::size_t offset = bytes.size() - inLeft;
        throw ThesaurusError("the thesaurus holds bytes that are not " + encoding + " at byte " +
                             std::to_string(offset));
    }
    out.resize(done);
    return out;
}

// A "/" would split the word in a synonym list, a CR or LF would end its line there, and a NUL
// byte ends a list's text for every reader (the text-file rules), cutting off every later line.
bool BreaksAListLine(std::string_view word) {
    return word.find_first_of(std::string_view("/\r\n\0", 4)) != std::string_view::npos;
}

// The member as a group takes it, or empty when it is left out.
std::string CleanMember(std::string_view member) {
    static constexpr std::string_view kDropped[] = {"(antonym)", "(generic term)",
                                                    "(related term)"};
    static constexpr std::string_view kSimilar = "(similar term)";
    member = TrimView(member);
    for (const auto mark : kDropped) {
        if (member.ends_with(mark)) {
            return {};
        }
    }
    if (member.ends_with(kSimilar)) {
        member = TrimView(member.substr(0, member.size() - kSimilar.size()));
    }
    if (BreaksAListLine(member)) {
        return {};
    }
    return LowerText(member);
}

bool IsSingleWord(std::string_view word) {
    return word.find(' ') == std::string_view::npos;
}

struct Entry {
    std::string headword;
    std::vector<std::string> firstSense;  // cleaned, without the headword, no repeats
};

// Reads the entries, keeping only each one's first sense.
class EntryReader {
public:
    explicit EntryReader(std::string_view body) : body_(body) {}

    bool AtEnd() const { return pos_ >= body_.size(); }
    double Done() const { return body_.empty() ? 1.0 : double(pos_) / double(body_.size()); }

    // The next entry; false at the end of the text.
    bool Next(Entry& entry) {
        std::string_view header;
        do {
            if (AtEnd()) {
                return false;
            }
            header = TrimView(NextLine());
        } while (header.empty());
        const std::size_t bar = header.rfind('|');
        std::size_t count = 0;
        const char* countEnd = header.data() + header.size();
        if (bar == std::string_view::npos ||
            std::from_chars(header.data() + bar + 1, countEnd, count).ptr != countEnd) {
            throw ThesaurusError("line " + std::to_string(line_) +
                                 ": expected \"word|number of senses\", found \"" +
                                 std::string(header.substr(0, 80)) + "\"");
        }
        entry.headword = LowerText(TrimView(header.substr(0, bar)));
        entry.firstSense.clear();
        for (std::size_t sense = 0; sense < count; ++sense) {
            if (AtEnd()) {
                throw ThesaurusError("line " + std::to_string(line_) + ": the entry \"" +
                                     entry.headword + "\" ends before its " +
                                     std::to_string(count) + " senses");
            }
            const std::string_view text = NextLine();
            if (sense == 0) {
                ReadSense(text, entry);
            }
        }
        return true;
    }

private:
    std::string_view NextLine() {
        std::size_t end = body_.find('\n', pos_);
        if (end == std::string_view::npos) {
            end = body_.size();
        }
        std::string_view text = body_.substr(pos_, end - pos_);
        pos_ = end + 1;
        ++line_;
        if (!text.empty() && text.back() == '\r') {
            text.remove_suffix(1);
        }
        return text;
    }

    static void ReadSense(std::string_view text, Entry& entry) {
        std::size_t start = text.find('|');  // the part of speech comes first
        while (start != std::string_view::npos) {
            const std::size_t end = text.find('|', start + 1);
            const std::string_view piece =
                text.substr(start + 1, end == std::string_view::npos ? text.npos : end - start - 1);
            std::string member = CleanMember(piece);
            if (!member.empty() && member != entry.headword &&
                std::find(entry.firstSense.begin(), entry.firstSense.end(), member) ==
                    entry.firstSense.end()) {
                entry.firstSense.push_back(std::move(member));
            }
            start = end;
        }
    }

    std::string_view body_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;  // the encoding line came before the body
};

bool Holds(const std::vector<std::string>& sense, std::string_view word) {
    return std::find(sense.begin(), sense.end(), word) != sense.end();
}

}  // namespace

std::string LowerText(std::string_view utf8) {
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        return LowerAscii(utf8);
    }
    std::string lower;
    lower.reserve(utf8.size());
    for (const char32_t c : DecodeText(utf8, TextEncoding::Utf8)) {
        AppendUtf8(lower, QChar::toLower(c));
    }
    return lower;
}

std::string DecodeThesaurus(std::string_view bytes) {
    std::size_t end = bytes.find('\n');
    const std::string_view firstLine = bytes.substr(0, end);
    const std::string_view body =
        end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    const std::string encoding(TrimView(firstLine));
    if (encoding.empty()) {
        throw ThesaurusError("the first line does not name the thesaurus's encoding");
    }
    if (IsUtf8Name(encoding)) {
        if (!IsValidUtf8(body)) {
            throw ThesaurusError("the thesaurus says UTF-8 but holds bytes that are not UTF-8");
        }
        return std::string(body);
    }
    return ConvertWithIconv(body, encoding);
}

std::vector<std::vector<std::string>> BuildThesaurusGroups(std::string_view utf8Body,
                                                           const StopWords& stopWords,
                                                           const ProgressFunction& progress) {
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, std::size_t> byHeadword;
    EntryReader reader(utf8Body);
    Entry entry;
    std::size_t sinceReport = 0;
    while (reader.Next(entry)) {
        entries.push_back(std::move(entry));
        if (progress && ++sinceReport == 4096) {
            sinceReport = 0;
            progress(0.8 * reader.Done());
        }
    }
    byHeadword.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        byHeadword.emplace(entries[i].headword, i);  // a repeated headword keeps its first entry
    }

    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& head = entries[i];
        const auto own = byHeadword.find(head.headword);
        if (own->second != i || head.headword.empty() || BreaksAListLine(head.headword) ||
            (IsSingleWord(head.headword) && stopWords.Skips(head.headword))) {
            continue;
        }
        std::vector<std::string> group{head.headword};
        for (const auto& member : head.firstSense) {
            if (IsSingleWord(member)) {
                if (stopWords.Skips(member)) {
                    continue;
                }
                const auto other = byHeadword.find(member);
                if (other == byHeadword.end() ||
                    !Holds(entries[other->second].firstSense, head.headword)) {
                    continue;
                }
            }
            group.push_back(member);
        }
        if (group.size() >= 2) {
            groups.push_back(std::move(group));
        }
    }
    if (progress) {
        progress(0.9);
    }
    return groups;
}

}  // namespace pf
