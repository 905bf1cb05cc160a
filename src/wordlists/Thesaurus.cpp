#include "wordlists/Thesaurus.h"

#include <QChar>

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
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

// What a member's labels say of it, from the weakest to the strongest. Any mark but None leaves
// the member out of the group.
enum class Mark {
    None,
    OtherMeaning,  // an opposite or a merely related word
    BroaderTerm,   // the sense's members are kinds of it
    Unfit,         // vulgar, coarse, insulting or slurring: never put into an article
};

// Compared in lower case: the English thesaurus's marks (WordNet's relations) and the German
// one's.
Mark MarkOfLabel(std::string_view label) {
    static constexpr struct {
        std::string_view label;
        Mark mark;
    } kMarks[] = {
        {"antonym", Mark::OtherMeaning},
        {"related term", Mark::OtherMeaning},
        {"generic term", Mark::BroaderTerm},
        {"oberbegriff", Mark::BroaderTerm},
        {"vulg.", Mark::Unfit},
        {"derb", Mark::Unfit},
        {"beleidigend", Mark::Unfit},
        {"stark abwertend", Mark::Unfit},
    };
    const std::string lower = LowerAscii(TrimView(label));
    for (const auto& entry : kMarks) {
        if (entry.label == lower) {
            return entry.mark;
        }
    }
    return Mark::None;
}

// A bracket may hold several labels: "(ugs., derb)"; the strongest mark counts.
Mark MarkOfLabels(std::string_view labels, Mark mark) {
    for (const auto& label : SplitByChar(',', labels)) {
        mark = std::max(mark, MarkOfLabel(label));
    }
    return mark;
}

struct Stripped {
    std::string_view text;
    Mark mark = Mark::None;
};

// The member without the bracketed labels at its start and end ("(sich) kaputtlachen (ugs.)"
// -> "kaputtlachen").
Stripped StripLabels(std::string_view member) {
    member = TrimView(member);
    Mark mark = Mark::None;
    while (!member.empty()) {
        std::string_view labels;
        if (member.back() == ')') {
            const std::size_t open = member.rfind('(');
            if (open == std::string_view::npos) {
                break;
            }
            labels = member.substr(open + 1, member.size() - open - 2);
            member = TrimView(member.substr(0, open));
        } else if (member.front() == '(') {
            const std::size_t close = member.find(')');
            if (close == std::string_view::npos) {
                break;
            }
            labels = member.substr(1, close - 1);
            member = TrimView(member.substr(close + 1));
        } else {
            break;
        }
        mark = MarkOfLabels(labels, mark);
    }
    return {member, mark};
}

// What is left once the labels are gone must be text an article can take in place of a word:
// "hau(t) rein" and "Haus..." are a thesaurus's shorthand, not words.
bool IsArticleText(std::string_view text) {
    return !text.empty() && !BreaksAListLine(text) &&
           text.find_first_of("()[]") == std::string_view::npos &&
           text.find("...") == std::string_view::npos &&
           text.find("\xE2\x80\xA6") == std::string_view::npos;  // the ellipsis character
}

// A member as a group shows it, and in lower case to compare.
struct Member {
    std::string written;  // empty unless capitals are kept
    std::string key;
    Mark mark = Mark::None;

    bool LeftOut() const { return mark != Mark::None; }
};

// The member without its labels, or nullopt when what is left is no word at all.
std::optional<Member> CleanMember(std::string_view piece, bool keepCapitals) {
    const Stripped stripped = StripLabels(piece);
    if (!IsArticleText(stripped.text)) {
        return std::nullopt;
    }
    Member member;
    member.key = LowerText(stripped.text);
    if (keepCapitals) {
        member.written = std::string(stripped.text);
    }
    member.mark = stripped.mark;
    return member;
}

// Calls visit with each member of a sense line: the part of speech comes first.
template <typename Visit>
void ForEachMemberPiece(std::string_view line, Visit&& visit) {
    std::size_t start = line.find('|');
    while (start != std::string_view::npos) {
        const std::size_t end = line.find('|', start + 1);
        visit(line.substr(start + 1, end == std::string_view::npos ? line.npos : end - start - 1));
        start = end;
    }
}

bool IsSingleWord(std::string_view word) {
    return word.find(' ') == std::string_view::npos;
}

bool Holds(const std::vector<std::string>& words, std::string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

struct Entry {
    std::string key;      // the headword in lower case
    std::string written;  // the headword as its group shows it; empty: the key
    // The chosen sense, without the headword, no repeats: its members in lower case and, when
    // capitals are kept, as written (else empty).
    std::vector<std::string> senseKeys;
    std::vector<std::string> senseWritten;

    const std::string& Headword() const { return written.empty() ? key : written; }
    const std::string& MemberText(std::size_t i) const {
        return senseWritten.empty() ? senseKeys[i] : senseWritten[i];
    }
};

// Reads the entries, keeping of each only the sense the options choose.
class EntryReader {
public:
    EntryReader(std::string_view body, const ThesaurusGroupOptions& options)
        : body_(body), options_(options) {}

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
        const std::string_view headword = TrimView(header.substr(0, bar));
        entry.key = LowerText(headword);
        entry.written.clear();
        entry.senseKeys.clear();
        entry.senseWritten.clear();
        senses_.clear();
        for (std::size_t sense = 0; sense < count; ++sense) {
            if (AtEnd()) {
                throw ThesaurusError("line " + std::to_string(line_) + ": the entry \"" +
                                     entry.key + "\" ends before its " + std::to_string(count) +
                                     " senses");
            }
            senses_.push_back(NextLine());
        }
        if (senses_.empty()) {
            return true;
        }
        const std::size_t chosen = ChosenSense(entry.key);
        ReadSense(senses_[chosen], entry);
        if (options_.keepCapitals && entry.written.empty()) {
            entry.written = WrittenHeadword(entry.key, headword);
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

    // The first line, or the one sharing the most words with the headword's preferred sense.
    std::size_t ChosenSense(const std::string& headword) const {
        if (senses_.size() < 2 || !options_.preferredSense) {
            return 0;
        }
        const std::vector<std::string> preferred = options_.preferredSense(headword);
        if (preferred.empty()) {
            return 0;
        }
        std::size_t best = 0;
        std::size_t bestShared = 0;
        for (std::size_t i = 0; i < senses_.size(); ++i) {
            std::size_t shared = 0;
            ForEachMemberPiece(senses_[i], [&](std::string_view piece) {
                const auto member = CleanMember(piece, false);
                if (member && !member->LeftOut() && Holds(preferred, member->key)) {
                    ++shared;
                }
            });
            if (shared > bestShared) {
                best = i;
                bestShared = shared;
            }
        }
        return best;
    }

    void ReadSense(std::string_view line, Entry& entry) const {
        bool headwordLeftOut = false;
        ForEachMemberPiece(line, [&](std::string_view piece) {
            auto member = CleanMember(piece, options_.keepCapitals);
            if (!member) {
                return;
            }
            if (member->key == entry.key) {
                // Marked as the broader term of the sense, or as unfit, the headword has no
                // synonyms here; an "also see" relation (related term) says nothing of the sense.
                headwordLeftOut = headwordLeftOut || member->mark == Mark::BroaderTerm ||
                                  member->mark == Mark::Unfit;
                if (!member->LeftOut()) {
                    entry.written = std::move(member->written);  // the headword with its capitals
                }
                return;
            }
            if (member->LeftOut() || Holds(entry.senseKeys, member->key)) {
                return;
            }
            entry.senseKeys.push_back(std::move(member->key));
            if (options_.keepCapitals) {
                entry.senseWritten.push_back(std::move(member->written));
            }
        });
        // The word gets no group and joins none.
        if (headwordLeftOut) {
            entry.senseKeys.clear();
            entry.senseWritten.clear();
        }
    }

    // A thesaurus may list its headwords in lower case ("haus") while its senses write them as
    // the language does ("Haus"): the first member of any sense that is the headword gives its
    // capitals, else the headword line as it stands.
    std::string WrittenHeadword(const std::string& key, std::string_view headerText) const {
        for (const auto line : senses_) {
            std::string written;
            ForEachMemberPiece(line, [&](std::string_view piece) {
                if (!written.empty()) {
                    return;
                }
                auto member = CleanMember(piece, true);
                if (member && !member->LeftOut() && member->key == key) {
                    written = std::move(member->written);
                }
            });
            if (!written.empty()) {
                return written;
            }
        }
        return std::string(headerText);
    }

    std::string_view body_;
    const ThesaurusGroupOptions& options_;
    std::vector<std::string_view> senses_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;  // the encoding line came before the body
};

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
                                                           const StopWords& stopWords) {
    return BuildThesaurusGroups(utf8Body, stopWords, ThesaurusGroupOptions{});
}

std::vector<std::vector<std::string>> BuildThesaurusGroups(std::string_view utf8Body,
                                                           const StopWords& stopWords,
                                                           const ThesaurusGroupOptions& options,
                                                           const ProgressFunction& progress) {
    std::vector<Entry> entries;
    std::unordered_map<std::string_view, std::size_t> byHeadword;
    EntryReader reader(utf8Body, options);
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
        byHeadword.emplace(entries[i].key, i);  // a repeated headword keeps its first entry
    }

    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& head = entries[i];
        const auto own = byHeadword.find(head.key);
        if (own->second != i || !IsArticleText(head.Headword()) ||
            (IsSingleWord(head.key) && stopWords.Skips(head.key))) {
            continue;
        }
        std::vector<std::string> group{head.Headword()};
        for (std::size_t m = 0; m < head.senseKeys.size(); ++m) {
            const std::string& key = head.senseKeys[m];
            if (IsSingleWord(key)) {
                if (stopWords.Skips(key)) {
                    continue;
                }
                const auto other = byHeadword.find(key);
                if (other == byHeadword.end() ||
                    !Holds(entries[other->second].senseKeys, head.key)) {
                    continue;
                }
            }
            group.push_back(head.MemberText(m));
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
