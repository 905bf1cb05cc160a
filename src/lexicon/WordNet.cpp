/*
 * Turns WordNet's text files into flat tables held in one block of bytes, and answers look-ups
 * with views into that block. Open first tries a cached block, which must pass a checksum, a check
 * of its indexes and a comparison with the state of the source files; otherwise WordNetBuilder
 * reads the folder and the result is saved for next time. The builder gathers synsets, lemmas and
 * irregular forms in growing lists, flattens them, then uses a first view of the tables to work
 * out the signatures. Built and cached blocks both pass through View and Lay, so the order in
 * which Layout writes the tables must match the order in which Lay reads them.
 */
#include "lexicon/WordNet.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <unordered_map>

#include "common/AtomicFileWriter.h"
#include "common/ByteHash.h"
#include "common/LargeTables.h"
#include "common/TextFile.h"
#include "lexicon/FunctionWords.h"
#include "lexicon/Morphology.h"
#include "lexicon/WordNetFiles.h"

namespace pf {

namespace {

// Indexed by the numeric value of the word class, so the order here must follow that enum.
constexpr std::array<const char*, kWordClasses> kClassFileSuffix = {"noun", "verb", "adj", "adv"};

// The 64-bit FNV-1a hash, with its high bits folded into the low ones that choose a slot. The
// slots are stored in the cache, so a change here needs a new cache mark too: an old cache would
// still pass its checks, but its forms would no longer be found.
std::uint64_t HashText(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash ^ (hash >> 29);
}

// A slot of the form table: the entry + 1 (0 for an empty slot) below the top 32 bits of the
// form's hash.
std::uint64_t SlotOf(std::uint64_t hash, EntryId entry) {
    // Hash 0x1122334455667788 with entry 0 gives 0x1122334400000001. Adding 1 keeps entry 0 apart
    // from an empty slot.
    return (hash & ~std::uint64_t{0xFFFFFFFFu}) | (std::uint64_t{entry} + 1);
}

// WordNet writes the words of a phrase with underscores and some adjectives with a mark of
// where they may stand ("(a)", "(p)", "(ip)"); the dictionary keeps lower-case words with
// blanks between them.
std::string NormalisedLemma(std::string_view word) {
    // "Ready_to_hand(p)" becomes "ready to hand". Forms are hashed and compared in this spelling,
    // so a look-up must bring its words in the same shape.
    if (const std::size_t mark = word.find('('); mark != std::string_view::npos) {
        word = word.substr(0, mark);
    }
    std::string lemma(word);
    for (char& c : lemma) {
        if (c == '_') {
            c = ' ';
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lemma;
}

// Reads a line's fields one blank-separated word at a time, reporting a damaged line with the
// file's name and line number.
class FieldReader {
public:
    // Keeps a view of the line and a reference to the path, so both must outlive the reader.
    FieldReader(std::string_view line, const std::filesystem::path& file, std::size_t lineNumber)
        : line_(line), file_(file), lineNumber_(lineNumber) {}

    // Skips any run of blanks before the field. A missing field throws rather than giving an empty
    // view, so callers need no check of their own.
    std::string_view Next() {
        while (at_ < line_.size() && line_[at_] == ' ') {
            ++at_;
        }
        if (at_ >= line_.size()) {
            Fail("ends too early");
        }
        const std::size_t start = at_;
        while (at_ < line_.size() && line_[at_] != ' ') {
            ++at_;
        }
        return line_.substr(start, at_ - start);
    }

    std::uint32_t Number(int base = 10) {
        const std::string_view field = Next();
        std::uint32_t value = 0;
        const auto [end, error] =
            std::from_chars(field.data(), field.data() + field.size(), value, base);
        // The whole field must be a number that fits 32 bits: "12x" stops early and a larger value
        // reports an error, and both count as damage.
        if (error != std::errc() || end != field.data() + field.size()) {
            Fail("has \"" + std::string(field) + "\" where a number belongs");
        }
        return value;
    }

    // Begins at the blank that ended the last field, so a rest that is not empty may still hold no
    // further field.
    std::string_view Rest() const { return at_ < line_.size() ? line_.substr(at_) : ""; }

    [[noreturn]] void Fail(const std::string& what) const {
        throw LexiconError(file_, "The WordNet file " + file_.string() + " is damaged: line " +
                                      std::to_string(lineNumber_) + " " + what + ".");
    }

private:
    std::string_view line_;
    const std::filesystem::path& file_;
    std::size_t lineNumber_;
    std::size_t at_ = 0;
};

std::string ReadWordNetFile(const std::filesystem::path& file) {
    try {
        // A file that cannot be read becomes a LexiconError that also carries the message about a
        // missing WordNet.
        return ReadFileBytes(file);
    } catch (const FileError&) {
        throw LexiconError(file, "The WordNet file " + file.string() + " cannot be read. " +
                                     WordNetMissingMessage());
    }
}

// Calls visit with a view into the text, which is valid only while the text lives. A last line
// without a line break is visited as well.
template <typename Visit>
void ForEachDataLine(const std::string& text, Visit visit) {
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Counted before lines are passed over, so that an error names the line as an editor shows
        // it.
        ++lineNumber;
        std::string_view line(text.data() + start, end - start);
        // Files with Windows line ends would otherwise leave "\r" in the last field.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The licence at the top of every file is indented; blank lines carry nothing.
        if (!line.empty() && line.front() != ' ') {
            visit(line, lineNumber);
        }
        start = end + 1;
    }
}

std::optional<WordClass> ClassOfMark(std::string_view mark) {
    if (mark == "n")
        return WordClass::Noun;
    if (mark == "v")
        return WordClass::Verb;
    // "s" marks a satellite adjective. Those stand in the adjective file with the others, so their
    // offsets are looked up there.
    if (mark == "a" || mark == "s")
        return WordClass::Adjective;
    if (mark == "r")
        return WordClass::Adverb;
    return std::nullopt;
}

// Instances ("@i", "~i") count as ordinary links of their kind. A symbol not named here becomes
// Other, which stays in the table of related synsets but adds nothing to the signatures.
Relation RelationOf(std::string_view symbol) {
    if (symbol == "@" || symbol == "@i")
        return Relation::Hypernym;
    if (symbol == "~" || symbol == "~i")
        return Relation::Hyponym;
    if (symbol == "&")
        return Relation::SimilarTo;
    if (symbol == "^")
        return Relation::AlsoSee;
    return Relation::Other;
}

// The words of a definition, lower case, letters only.
std::vector<std::string> GlossWords(std::string_view gloss) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : gloss) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            // In ASCII the bit 0x20 is all that separates the cases: 'A' is 0x41 and 'a' 0x61.
            // Small letters already have it.
            word += static_cast<char>(c | 0x20);
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            // A moved-from string may hold anything, so it is emptied before the next word. An
            // apostrophe ends a word too: "dog's" gives "dog" and "s".
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

constexpr std::uint64_t kMaxCacheBytes = 1u << 30;

// The first eight bytes of a cache file. The tables are stored as the raw bytes of their structs,
// so a change to a struct, to the order of the tables or to the hash needs a new mark here;
// neither the checksum nor the stamp would notice it.
constexpr char kCacheMagic[8] = {'P', 'F', 'W', 'N', 'E', 'T', '1', '0'};

// The state of the files the compact form was made from: name, size and modification time.
std::string StampOfFolder(const std::filesystem::path& folder) {
    // The calls that take an error code do not throw, so a file that is not there still adds a
    // line. Any change of a size or time gives another string, and the cache no longer matches.
    std::string stamp;
    for (const char* name : WordNetFileNames()) {
        std::error_code error;
        const auto size = std::filesystem::file_size(folder / name, error);
        const auto time = std::filesystem::last_write_time(folder / name, error);
        stamp += std::string(name) + ' ' + std::to_string(error ? 0 : size) + ' ' +
                 std::to_string(time.time_since_epoch().count()) + '\n';
    }
    return stamp;
}

// Each table: its count of items, the items, and zeros up to a multiple of eight bytes, so
// that every table of the block starts aligned for what it holds.
void PutBytes(std::string& out, const void* data, std::uint64_t count, std::size_t size) {
    out.append(reinterpret_cast<const char*>(&count), sizeof count);
    out.append(static_cast<const char*>(data), count * size);
    // Since each call leaves the block at a multiple of eight, the next count starts aligned. Five
    // bytes of text after an 8-byte count make 13, so 3 zeros follow; at 16 the outer remainder
    // turns 8 into 0.
    out.append((8 - out.size() % 8) % 8, '\0');
}

// Copies the items byte for byte, so T must be a plain struct without pointers or owned memory.
template <typename T>
void PutArray(std::string& out, const std::vector<T>& values) {
    PutBytes(out, values.data(), values.size(), sizeof(T));
}

void PutArray(std::string& out, const std::string& text) {
    PutBytes(out, text.data(), text.size(), 1);
}

// Walks a block written by PutArray and hands out views into it without copying. The calls of Get
// must come in the order the tables were written, since nothing in the block names them. After a
// Get that returns false the position is of no further use.
class ArrayReader {
public:
    explicit ArrayReader(std::string_view bytes) : bytes_(bytes) {}

    template <typename T>
    bool Get(std::span<const T>& values) {
        std::uint64_t count = 0;
        // The cast below needs an address aligned for T. The padding aligns offsets within the
        // block, but the block's own start has to be aligned as well.
        if (!GetCount(count, sizeof(T)) ||
            reinterpret_cast<std::uintptr_t>(bytes_.data() + at_) % alignof(T) != 0) {
            return false;
        }
        values = std::span(reinterpret_cast<const T*>(bytes_.data() + at_), count);
        Skip(count * sizeof(T));
        return true;
    }

    bool Get(std::string_view& text) {
        std::uint64_t count = 0;
        if (!GetCount(count, 1)) {
            return false;
        }
        text = bytes_.substr(at_, count);
        Skip(count);
        return true;
    }

    // Bytes left over after the last table mean that the block was not written with this layout.
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    // Reads a count and makes sure that many items still fit. The position never passes the end,
    // so the subtraction cannot wrap.
    bool GetCount(std::uint64_t& count, std::size_t size) {
        if (bytes_.size() - at_ < sizeof count) {
            return false;
        }
        std::memcpy(&count, bytes_.data() + at_, sizeof count);
        at_ += sizeof count;
        // Divides what remains instead of multiplying the count, since a huge count times the item
        // size could overflow and seem to fit.
        return count <= (bytes_.size() - at_) / size;
    }

    void Skip(std::uint64_t bytes) {
        // Steps over the items and their padding, stopping at the end of the block if the last
        // padding is not there.
        at_ = std::min<std::size_t>(bytes_.size(), at_ + bytes + (8 - bytes % 8) % 8);
    }

    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// Builds the tables from the text files in three passes: the synsets of the data files, the
// lemmas of the index files with the tag counts of the sense index, then the exception lists;
// the signatures last, since they need every lemma to find the words of the definitions.
class WordNetBuilder {
public:
    explicit WordNetBuilder(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The order matters. Index files name synsets by offset, so the data files come first; tag
    // counts are stored on synset members before FinishEntries copies them; and the exception
    // lists may still add entries, which is no longer possible once the entries are laid out.
    std::shared_ptr<const WordNet> Build() {
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            ReadData(static_cast<WordClass>(c));
        }
        // Waits for the four data files, since a pointer may lead from one part of speech to
        // another.
        ResolvePointers();
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            ReadIndex(static_cast<WordClass>(c));
        }
        ReadSenseIndex();
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            ReadExceptions(static_cast<WordClass>(c));
        }
        FinishEntries();
        // The words of the definitions are found through WordNet's own rules, on the tables
        // so far.
        auto payload = std::make_shared<std::string>(t_.Layout());
        // The view looks at a copy of the tables as they are now, so BuildSignatures can go on
        // changing t_ while it looks words up.
        lookup_ = WordNet::View(payload, *payload);
        BuildSignatures();
        lookup_.reset();
        // Must be set before the second Layout, which writes it into the block that SaveCache and
        // LoadCache compare with the folder.
        t_.stamp = StampOfFolder(folder_);
        payload = std::make_shared<std::string>(t_.Layout());
        return WordNet::View(payload, *payload);
    }

private:
    // A link read from a data file. It keeps the target's class and offset, because the target may
    // stand further down or in a file not read yet.
    struct PendingPointer {
        SynsetId from;
        Relation relation;
        WordClass targetClass;
        std::uint32_t targetOffset;
    };

    // What has been gathered for one entry so far. The lists grow in any order while the files are
    // read; FinishEntries lays them end to end in the shared tables.
    struct PendingEntry {
        std::array<std::vector<LemmaSense>, kWordClasses> senses;
        std::vector<IrregularBase> bases;
        std::vector<IrregularBase> irregularForms;
    };

    // Gives a text its id, the same one each time, numbered in the order of first appearance.
    // entryIds_, entryTexts_ and pending_ grow together, so the id indexes the latter two. A new
    // entry may move pending_, so no reference into it may be held across a call.
    EntryId EntryOf(const std::string& text) {
        const auto [it, added] = entryIds_.try_emplace(text, static_cast<EntryId>(pending_.size()));
        if (added) {
            pending_.emplace_back();
            entryTexts_.push_back(text);
        }
        return it->second;
    }

    void ReadData(WordClass wordClass) {
        const auto file =
            folder_ / (std::string("data.") + kClassFileSuffix[static_cast<int>(wordClass)]);
        const std::string text = ReadWordNetFile(file);
        ForEachDataLine(text, [&](std::string_view line, std::size_t lineNumber) {
            // The definition follows the bar and is cut off here, so that its words are never
            // taken for fields. Without a bar the whole line is fields.
            const std::size_t bar = line.find(" | ");
            FieldReader fields(line.substr(0, bar), file, lineNumber);
            const std::uint32_t offset = fields.Number();
            fields.Next();  // the lexicographer file
            fields.Next();  // the synset type: the file tells the class
            // The word count is hexadecimal, unlike the other counts: "0a" means 10 words.
            const std::uint32_t words = fields.Number(16);
            if (words == 0) {
                fields.Fail("names a synset of no words");
            }
            // Ids run on through the four classes in one sequence, so an id alone identifies a
            // synset.
            const auto id = static_cast<SynsetId>(t_.synsets.size());
            Synset synset;
            synset.wordClass = wordClass;
            synset.firstMember = static_cast<std::uint32_t>(t_.members.size());
            synset.memberCount = static_cast<std::uint16_t>(words);
            for (std::uint32_t w = 0; w < words; ++w) {
                const std::string_view word = fields.Next();
                SynsetMember member;
                member.lemma = EntryOf(NormalisedLemma(word));
                // Looks at the word as the file writes it, since the normalised lemma has lost its
                // capitals.
                member.capitalised = std::any_of(word.begin(), word.end(),
                                                 [](char c) { return c >= 'A' && c <= 'Z'; });
                t_.members.push_back(member);
                fields.Next();  // lex_id
            }
            // Anything between the last pointer and the bar is left unread.
            const std::uint32_t pointers = fields.Number();
            for (std::uint32_t p = 0; p < pointers; ++p) {
                const std::string_view symbol = fields.Next();
                const std::uint32_t target = fields.Number();
                const auto targetClass = ClassOfMark(fields.Next());
                fields.Next();  // source/target words
                if (!targetClass) {
                    fields.Fail("names an unknown part of speech");
                }
                // Antonyms say the opposite: they never help to find a sense.
                if (symbol != "!") {
                    pointers_.push_back({id, RelationOf(symbol), *targetClass, target});
                }
            }
            // Offsets are positions within one file, so the same number may occur in two files;
            // hence one map for each class.
            offsets_[static_cast<int>(wordClass)].emplace(offset, id);
            t_.synsets.push_back(synset);
            // An empty definition is stored too, which keeps the index in glosses_ equal to the
            // synset's id.
            glosses_.emplace_back(bar == std::string_view::npos ? "" : line.substr(bar + 3));
        });
    }

    std::optional<SynsetId> SynsetAtOffset(WordClass wordClass, std::uint32_t offset) const {
        const auto& offsets = offsets_[static_cast<int>(wordClass)];
        const auto it = offsets.find(offset);
        if (it == offsets.end()) {
            return std::nullopt;
        }
        return it->second;
    }

    void ResolvePointers() {
        // A stable sort keeps one synset's pointers in the order of the file. BuildSignatures
        // takes only the first few of them, so their order decides which ones count.
        std::stable_sort(pointers_.begin(), pointers_.end(),
                         [](const auto& a, const auto& b) { return a.from < b.from; });
        std::size_t next = 0;
        for (SynsetId id = 0; id < t_.synsets.size(); ++id) {
            Synset& synset = t_.synsets[id];
            synset.firstRelated = static_cast<std::uint32_t>(t_.related.size());
            // The pointers are sorted by synset, so one position moving forward serves the whole
            // loop. A synset without pointers gets an empty range.
            for (; next < pointers_.size() && pointers_[next].from == id; ++next) {
                const PendingPointer& pointer = pointers_[next];
                // A pointer to an unknown offset is dropped, whereas ReadIndex treats an unknown
                // offset as damage.
                if (const auto target = SynsetAtOffset(pointer.targetClass, pointer.targetOffset)) {
                    t_.related.push_back({*target, pointer.relation});
                }
            }
            // The count has 16 bits; it stops at 65535 instead of wrapping round to a small
            // number.
            synset.relatedCount = static_cast<std::uint16_t>(
                std::min<std::size_t>(t_.related.size() - synset.firstRelated, UINT16_MAX));
        }
        pointers_.clear();
        // Clearing alone keeps the memory; this asks for it back before the remaining files are
        // read.
        pointers_.shrink_to_fit();
    }

    void ReadIndex(WordClass wordClass) {
        const auto file =
            folder_ / (std::string("index.") + kClassFileSuffix[static_cast<int>(wordClass)]);
        const std::string text = ReadWordNetFile(file);
        ForEachDataLine(text, [&](std::string_view line, std::size_t lineNumber) {
            FieldReader fields(line, file, lineNumber);
            const EntryId entry = EntryOf(NormalisedLemma(fields.Next()));
            fields.Next();  // the part of speech
            const std::uint32_t synsets = fields.Number();
            const std::uint32_t pointers = fields.Number();
            for (std::uint32_t p = 0; p < pointers; ++p) {
                fields.Next();
            }
            fields.Number();  // sense count, the same as the synsets
            fields.Number();  // tagged senses
            // The reference stays valid because the loop below adds no entries.
            auto& senses = pending_[entry].senses[static_cast<int>(wordClass)];
            // WordNet lists a lemma's senses with the most frequent first, and that order is kept
            // into the finished table.
            for (std::uint32_t s = 0; s < synsets; ++s) {
                const std::uint32_t offset = fields.Number();
                const auto synset = SynsetAtOffset(wordClass, offset);
                if (!synset) {
                    fields.Fail("names a synset the data file does not hold");
                }
                // The tag count is 0 for now; FinishEntries fills it in from the synset's members.
                senses.push_back({*synset, 0});
            }
        });
    }

    // index.sense: "lemma%ss_type:lex_filenum:lex_id:head_word:head_id offset sense_number
    // tag_cnt": how often annotators tagged the lemma in that synset.
    void ReadSenseIndex() {
        const auto file = folder_ / "index.sense";
        const std::string text = ReadWordNetFile(file);
        ForEachDataLine(text, [&](std::string_view line, std::size_t lineNumber) {
            FieldReader fields(line, file, lineNumber);
            const std::string_view key = fields.Next();
            const std::uint32_t offset = fields.Number();
            fields.Number();  // sense number
            const std::uint32_t tags = fields.Number();
            // In "dog%1:05:00::" the lemma ends at the percent sign and the digit after it, 1,
            // says noun.
            const std::size_t percent = key.find('%');
            if (percent == std::string_view::npos || percent + 1 >= key.size()) {
                fields.Fail("holds a sense key without its part of speech");
            }
            // The digit is the index, so place 0 is filled but never used. Type 5, the satellite
            // adjective, shares the adjective's class.
            static constexpr std::array<std::optional<WordClass>, 6> kTypes = {
                std::nullopt,         WordClass::Noun,   WordClass::Verb,
                WordClass::Adjective, WordClass::Adverb, WordClass::Adjective};
            const int type = key[percent + 1] - '0';
            // Also turns away a character that is no digit, before it is used as an index.
            if (type < 1 || type > 5) {
                fields.Fail("holds a sense key of an unknown part of speech");
            }
            const auto synset = SynsetAtOffset(*kTypes[type], offset);
            // An unknown synset is passed over rather than reported, and a count of 0 has nothing
            // to add.
            if (!synset || tags == 0) {
                return;
            }
            const auto found = entryIds_.find(NormalisedLemma(key.substr(0, percent)));
            if (found == entryIds_.end()) {
                return;
            }
            const Synset& s = t_.synsets[*synset];
            // The count is kept on the synset's member, from where FinishEntries copies it to the
            // lemma's sense. Words that differ only in capitals share an entry, so the search goes
            // on after the first match.
            for (std::uint32_t m = 0; m < s.memberCount; ++m) {
                SynsetMember& member = t_.members[s.firstMember + m];
                if (member.lemma == found->second) {
                    member.tagCount = tags;
                }
            }
        });
    }

    // A line such as "geese goose" gives an irregular form and then one or more bases. A word seen
    // here for the first time becomes an entry without senses, so that Find can still reach its
    // bases.
    void ReadExceptions(WordClass wordClass) {
        const auto file =
            folder_ / (std::string(kClassFileSuffix[static_cast<int>(wordClass)]) + ".exc");
        const std::string text = ReadWordNetFile(file);
        ForEachDataLine(text, [&](std::string_view line, std::size_t lineNumber) {
            FieldReader fields(line, file, lineNumber);
            const EntryId form = EntryOf(NormalisedLemma(fields.Next()));
            // Blanks at the end of a line must not lead to Next, which would report the line as
            // damaged.
            while (!fields.Rest().empty() &&
                   fields.Rest().find_first_not_of(' ') != std::string_view::npos) {
                const EntryId base = EntryOf(NormalisedLemma(fields.Next()));
                // Linked both ways: from "geese" to "goose" for finding a base, and from "goose"
                // to "geese" for finding an irregular form. pending_ is indexed afresh because
                // EntryOf may have moved it.
                pending_[form].bases.push_back({base, wordClass});
                pending_[base].irregularForms.push_back({form, wordClass});
            }
        });
    }

    void FinishEntries() {
        // An entry is marked when a term of several words begins with it: "ice cream" marks "ice",
        // provided "ice" is an entry itself.
        std::vector<bool> startsTerm(pending_.size());
        for (const std::string& text : entryTexts_) {
            if (const std::size_t blank = text.find(' '); blank != std::string::npos) {
                if (const auto first = entryIds_.find(text.substr(0, blank));
                    first != entryIds_.end()) {
                    startsTerm[first->second] = true;
                }
            }
        }
        for (EntryId id = 0; id < pending_.size(); ++id) {
            FormEntry entry;
            entry.startsTerm = startsTerm[id] ? 1 : 0;
            // The texts stand end to end without separators, so an entry needs both its start and
            // its length.
            entry.text = static_cast<std::uint32_t>(t_.texts.size());
            entry.length = static_cast<std::uint32_t>(entryTexts_[id].size());
            t_.texts += entryTexts_[id];
            for (std::size_t c = 0; c < kWordClasses; ++c) {
                auto& senses = pending_[id].senses[c];
                entry.firstSense[c] = static_cast<std::uint32_t>(t_.senses.size());
                entry.senseCount[c] = static_cast<std::uint16_t>(senses.size());
                // Takes a copy of each sense, so the tag count is set on what goes into the table.
                // The total beside it runs over the four classes together.
                for (LemmaSense sense : senses) {
                    sense.tagCount = TagCountOf(id, sense.synset);
                    entry.taggedTotal += sense.tagCount;
                    t_.senses.push_back(sense);
                }
            }
            // The bases and the irregular forms of an entry share one table, one list straight
            // after the other. For "geese" with the single base "goose" the second list starts one
            // place after the first.
            entry.firstBase = static_cast<std::uint32_t>(t_.bases.size());
            entry.baseCount = static_cast<std::uint16_t>(pending_[id].bases.size());
            t_.bases.insert(t_.bases.end(), pending_[id].bases.begin(), pending_[id].bases.end());
            entry.firstIrregular = static_cast<std::uint32_t>(t_.bases.size());
            entry.irregularCount = static_cast<std::uint16_t>(pending_[id].irregularForms.size());
            t_.bases.insert(t_.bases.end(), pending_[id].irregularForms.begin(),
                            pending_[id].irregularForms.end());
            t_.entries.push_back(entry);
        }
        // From here on EntryOf must not be called: it takes the next id from the size of this
        // list.
        pending_.clear();
        // The smallest power of two that is at least twice the number of entries: 150,000 entries
        // need 300,000 slots and get 524,288. A power of two lets a mask replace the division, and
        // the empty slots keep searches short and make them end.
        std::size_t slots = 1;
        while (slots < t_.entries.size() * 2) {
            slots *= 2;
        }
        t_.hashSlots.assign(slots, 0);
        for (EntryId id = 0; id < t_.entries.size(); ++id) {
            const std::uint64_t hash = HashText(TextOf(id));
            std::size_t slot = hash & (slots - 1);
            // A taken slot sends the entry to the next one, going round at the end of the table.
            // Find has to step in the same way to meet it.
            while (t_.hashSlots[slot] != 0) {
                slot = (slot + 1) & (slots - 1);
            }
            t_.hashSlots[slot] = SlotOf(hash, id);
        }
    }

    // Gives 0 for a lemma that is not among the synset's members.
    std::uint32_t TagCountOf(EntryId lemma, SynsetId synset) const {
        for (const SynsetMember& member : MembersOf(synset)) {
            if (member.lemma == lemma) {
                return member.tagCount;
            }
        }
        return 0;
    }

    // What each sense is about: the lemmas of its definition and examples, its members, and
    // the members and definitions of the senses next to it (more general, more particular,
    // similar), a few of each so that a broad sense does not drown the rest.
    void BuildSignatures() {
        // A sense with 40 more particular ones takes the members of the first 12 and leaves the
        // rest.
        constexpr std::size_t kRelatedPerSense = 12;
        std::vector<EntryId> signature;
        // Filled for all synsets before the second loop, because a sense also takes the definition
        // words of related senses, whose ids may be higher than its own.
        std::vector<std::vector<EntryId>> glossLemmas(t_.synsets.size());
        for (SynsetId id = 0; id < t_.synsets.size(); ++id) {
            for (const std::string& word : GlossWords(glosses_[id])) {
                if (IsFunctionWord(word)) {
                    continue;
                }
                const auto nouns = LemmasOf(*lookup_, word, WordClass::Noun);
                // "conditions" is a noun of its own and the plural of "condition".
                for (const EntryId noun : nouns) {
                    if (TextOf(noun) != word) {
                        t_.entries[noun].pluralInDefinitions = 1;
                    }
                }
                // A noun reading wins; the other parts of speech are asked only when there is
                // none. Words unknown to WordNet are dropped.
                if (const EntryId lemma = nouns.empty() ? GlossLemma(word) : nouns.front();
                    lemma != kNoEntry) {
                    glossLemmas[id].push_back(lemma);
                }
            }
            // Works on a copy without repeats, so glossUse counts the definitions that use a lemma
            // and not how often it occurs: twice in one definition adds 1.
            std::vector<EntryId> used = glossLemmas[id];
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            for (const EntryId lemma : used) {
                std::uint16_t& glossUse = t_.entries[lemma].glossUse;
                // Very common lemmas stay at 65535 instead of starting again from 0.
                glossUse = static_cast<std::uint16_t>(std::min<int>(glossUse + 1, UINT16_MAX));
            }
        }
        glosses_.clear();
        for (SynsetId id = 0; id < t_.synsets.size(); ++id) {
            signature = glossLemmas[id];
            for (const SynsetMember& member : MembersOf(id)) {
                signature.push_back(member.lemma);
            }
            std::size_t used = 0;
            for (const RelatedSynset& related : RelatedOf(id)) {
                // Links of other kinds are passed over before the limit, so they use up none of
                // the 12 places.
                if (related.relation == Relation::Other || used == kRelatedPerSense) {
                    continue;
                }
                ++used;
                for (const SynsetMember& member : MembersOf(related.synset)) {
                    signature.push_back(member.lemma);
                }
                // Broader and similar senses lend the words of their definitions as well; more
                // particular and "also see" senses lend only their members.
                if (related.relation == Relation::Hypernym ||
                    related.relation == Relation::SimilarTo) {
                    signature.insert(signature.end(), glossLemmas[related.synset].begin(),
                                     glossLemmas[related.synset].end());
                }
            }
            // A lemma may come from several sources. Sorting brings equal ids together so that
            // unique can remove them, and leaves the stored signature in ascending order.
            std::sort(signature.begin(), signature.end());
            signature.erase(std::unique(signature.begin(), signature.end()), signature.end());
            Synset& synset = t_.synsets[id];
            synset.firstSignature = static_cast<std::uint32_t>(t_.signatures.size());
            // The same limited count governs what is copied and counted below, so the table and
            // the uses agree.
            synset.signatureCount =
                static_cast<std::uint16_t>(std::min<std::size_t>(signature.size(), UINT16_MAX));
            t_.signatures.insert(t_.signatures.end(), signature.begin(),
                                 signature.begin() + synset.signatureCount);
            for (std::size_t i = 0; i < synset.signatureCount; ++i) {
                // The repeats are gone, so this counts the signatures that hold the lemma, at most
                // once for a synset.
                ++t_.entries[signature[i]].signatureUse;
            }
        }
    }

    // The lemma a word of a definition stands for: the first that WordNet's rules find in any
    // part of speech. Function words have no senses and are left out.
    EntryId GlossLemma(const std::string& word) const {
        if (IsFunctionWord(word)) {
            return kNoEntry;
        }
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            const auto lemmas = LemmasOf(*lookup_, word, static_cast<WordClass>(c));
            if (!lemmas.empty()) {
                return lemmas.front();
            }
        }
        return kNoEntry;
    }

    // Views into tables that are still being built: adding to t_.members would leave an earlier
    // span pointing at old memory.
    std::span<const SynsetMember> MembersOf(SynsetId id) const {
        return std::span(t_.members)
            .subspan(t_.synsets[id].firstMember, t_.synsets[id].memberCount);
    }

    std::span<const RelatedSynset> RelatedOf(SynsetId id) const {
        return std::span(t_.related)
            .subspan(t_.synsets[id].firstRelated, t_.synsets[id].relatedCount);
    }

    std::string_view TextOf(EntryId id) const {
        return std::string_view(t_.texts).substr(t_.entries[id].text, t_.entries[id].length);
    }

    std::filesystem::path folder_;
    WordNetTables t_;
    // Set only while BuildSignatures runs.
    std::shared_ptr<const WordNet> lookup_;
    std::array<std::unordered_map<std::uint32_t, SynsetId>, kWordClasses> offsets_;
    std::vector<PendingPointer> pointers_;
    // Indexed by synset id, and emptied once the definitions' lemmas are known.
    std::vector<std::string> glosses_;
    std::unordered_map<std::string, EntryId> entryIds_;
    // Indexed by entry id, as is pending_.
    std::vector<std::string> entryTexts_;
    std::vector<PendingEntry> pending_;
};

std::shared_ptr<const WordNet> WordNet::ReadFolder(const std::filesystem::path& folder) {
    // Asked first, so that a missing dictionary gives the message about installing it and not a
    // complaint about one file.
    if (!WordNetInstalled(folder)) {
        throw LexiconError(folder, WordNetMissingMessage());
    }
    return WordNetBuilder(folder).Build();
}

std::shared_ptr<const WordNet> WordNet::Open(const std::filesystem::path& folder,
                                             const std::filesystem::path& cacheFolder) {
    if (cacheFolder.empty()) {
        return ReadFolder(folder);  // no cache folder of the user's: nothing is kept
    }
    const auto cacheFile = cacheFolder / "wordnet.bin";
    // A null result covers any reason the cache cannot serve: not there, damaged, another layout
    // or changed source files. In each case the folder is read again.
    if (auto cached = LoadCache(cacheFile, folder)) {
        return cached;
    }
    auto net = ReadFolder(folder);
    try {
        std::filesystem::create_directories(cacheFolder);
        net->SaveCache(cacheFile, folder);
    } catch (const std::exception&) {
        // Without a cache the next run reads WordNet's files again; nothing else is lost.
    }
    return net;
}

void WordNet::SaveCache(const std::filesystem::path& cacheFile,
                        const std::filesystem::path& folder) const {
    if (stamp_ != StampOfFolder(folder)) {
        return;  // the files changed while they were read: the next run reads them again
    }
    const std::uint64_t check = HashBytes(payload_);
    // The mark and the checksum take 16 bytes together, so the payload starts at a multiple of
    // eight in the file and its tables keep their alignment when it is read back.
    std::string bytes(kCacheMagic, sizeof kCacheMagic);
    bytes.append(reinterpret_cast<const char*>(&check), sizeof check);
    bytes += payload_;
    // What a process killed while it kept the cache left behind goes first.
    RemoveAbandonedTemporaryFiles(FolderOf(cacheFile));
    AtomicFileWriter writer(cacheFile.string());
    writer.Write(bytes);
    writer.Commit();
}

std::shared_ptr<const WordNet> WordNet::LoadCache(const std::filesystem::path& cacheFile,
                                                  const std::filesystem::path& folder) {
    // Read into memory on huge pages: the look-ups of a run jump all over these tables, and
    // with pages of 4 KiB most of them would miss the processor's page-table cache.
    std::shared_ptr<const LargeString> held;
    try {
        // A cache that does not exist yet is the ordinary case on a first run; it ends here like
        // any other failure to read.
        held = std::make_shared<const LargeString>(ReadLargeFileBytes(cacheFile, kMaxCacheBytes));
    } catch (const std::exception&) {
        return nullptr;
    }
    const std::string_view bytes = *held;
    constexpr std::size_t kHeader = sizeof kCacheMagic + sizeof(std::uint64_t);
    // The length is tested first, so neither the mark nor the checksum is read past the end of a
    // short file.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kCacheMagic, sizeof kCacheMagic) != 0) {
        return nullptr;
    }
    std::uint64_t check = 0;
    std::memcpy(&check, bytes.data() + sizeof kCacheMagic, sizeof check);
    const std::string_view payload = bytes.substr(kHeader);
    // Covers the payload only, and is tested before any count or index in it is used.
    if (HashBytes(payload) != check) {
        return nullptr;
    }
    // The payload points into the bytes that held owns. Moving the pointer leaves those bytes
    // where they are, and the new WordNet keeps them alive.
    auto net = View(std::move(held), payload);
    // The stamp lies inside the payload, so it can be compared only after the tables are laid out.
    // A source file with another size or time makes the cache out of date.
    if (!net || net->stamp_ != StampOfFolder(folder)) {
        return nullptr;
    }
    return net;
}

// Makes a WordNet over bytes it does not copy. The payload must lie in memory that owner keeps
// alive; owner has no particular type, so a built string and a cache read on large pages both
// serve. Returns null when the tables do not hold together.
std::shared_ptr<const WordNet> WordNet::View(std::shared_ptr<const void> owner,
                                             std::string_view payload) {
    auto net = std::make_shared<WordNet>();
    net->owner_ = std::move(owner);
    if (!net->Lay(payload)) {
        return nullptr;
    }
    return net;
}

bool WordNet::Lay(std::string_view payload) {
    // Kept whole as well as in parts, since SaveCache writes it out unchanged.
    payload_ = payload;
    ArrayReader reader(payload);
    // The same order as in WordNetTables::Layout; a table added to one must be added at the same
    // place in the other.
    if (!reader.Get(stamp_) || !reader.Get(texts_) || !reader.Get(entries_) ||
        !reader.Get(hashSlots_) || !reader.Get(senses_) || !reader.Get(bases_) ||
        !reader.Get(synsets_) || !reader.Get(members_) || !reader.Get(related_) ||
        !reader.Get(signatures_) || !reader.AtEnd()) {
        return false;
    }
    const std::size_t slots = hashSlots_.size();
    // Find turns a hash into a slot with a mask, which needs a power of two: 8 & 7 is 0, but 12 &
    // 11 is 8. A table of no slots would make the mask cover every bit.
    return slots != 0 && (slots & (slots - 1)) == 0 && TablesHold();
}

// Every index in the tables points inside the table it names, so a damaged cache that
// slipped past the checksum is turned away rather than read out of bounds.
bool WordNet::TablesHold() const {
    for (const FormEntry& entry : entries_) {
        // Widened to 64 bits before adding: in 32 bits a start of 0xFFFFFFFF and a length of 2
        // would wrap to 1 and pass.
        if (std::uint64_t{entry.text} + entry.length > texts_.size() ||
            std::uint64_t{entry.firstBase} + entry.baseCount > bases_.size() ||
            std::uint64_t{entry.firstIrregular} + entry.irregularCount > bases_.size()) {
            return false;
        }
        for (std::size_t c = 0; c < kWordClasses; ++c) {
            if (std::uint64_t{entry.firstSense[c]} + entry.senseCount[c] > senses_.size()) {
                return false;
            }
        }
    }
    const auto entryOk = [&](std::uint32_t id) { return id < entries_.size(); };
    const auto synsetOk = [&](std::uint32_t id) { return id < synsets_.size(); };
    bool anyEmpty = false;  // a look-up ends at an empty slot
    for (const std::uint64_t slot : hashSlots_) {
        // A slot in use names an entry (entry + 1 in its low half); an empty one is all 0.
        if ((slot & 0xFFFFFFFFu) > entries_.size() || (slot != 0 && (slot & 0xFFFFFFFFu) == 0))
            return false;
        anyEmpty = anyEmpty || slot == 0;
    }
    // In a full table, Find would go round for ever looking for a form that is not there.
    if (!anyEmpty) {
        return false;
    }
    for (const LemmaSense& sense : senses_) {
        if (!synsetOk(sense.synset))
            return false;
    }
    for (const IrregularBase& base : bases_) {
        // The class comes from the file as a bare number, so it is checked before anyone uses it
        // as an index.
        if (!entryOk(base.lemma) || static_cast<std::size_t>(base.wordClass) >= kWordClasses)
            return false;
    }
    for (const Synset& synset : synsets_) {
        if (std::uint64_t{synset.firstMember} + synset.memberCount > members_.size() ||
            std::uint64_t{synset.firstRelated} + synset.relatedCount > related_.size() ||
            std::uint64_t{synset.firstSignature} + synset.signatureCount > signatures_.size()) {
            return false;
        }
    }
    for (const SynsetMember& member : members_) {
        if (!entryOk(member.lemma))
            return false;
    }
    for (const RelatedSynset& related : related_) {
        if (!synsetOk(related.synset))
            return false;
    }
    for (const EntryId id : signatures_) {
        if (!entryOk(id))
            return false;
    }
    return true;
}

std::string WordNetTables::Layout() const {
    std::string out;
    PutArray(out, stamp);
    PutArray(out, texts);
    PutArray(out, entries);
    PutArray(out, hashSlots);
    PutArray(out, senses);
    PutArray(out, bases);
    PutArray(out, synsets);
    PutArray(out, members);
    PutArray(out, related);
    PutArray(out, signatures);
    return out;
}

// Expects the form in the dictionary's own spelling, in lower case and with blanks between words,
// and gives kNoEntry when it is not listed.
EntryId WordNet::Find(std::string_view form) const {
    const std::size_t mask = hashSlots_.size() - 1;
    const std::uint64_t hash = HashText(form);
    // The top 32 bits of the hash, as the slots hold them, with the entry's half cleared.
    const std::uint64_t tag = SlotOf(hash, 0) & ~std::uint64_t{0xFFFFFFFFu};
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t stored = hashSlots_[slot];
        // Entries are placed in the first free slot from their hash onwards, so an empty slot
        // proves that the form is absent.
        if (stored == 0) {
            return kNoEntry;
        }
        // The slot's share of the hash turns most other forms away without reading them.
        const auto entry = static_cast<EntryId>((stored & 0xFFFFFFFFu) - 1);
        // Two forms may share these 32 bits, so the text decides in the end.
        if ((stored & ~std::uint64_t{0xFFFFFFFFu}) == tag && Text(entry) == form) {
            return entry;
        }
    }
}

// The id is not checked, so kNoEntry has to be ruled out before the call. The view lasts as long
// as the block beneath it, as do the spans below.
std::string_view WordNet::Text(EntryId id) const {
    const FormEntry& entry = entries_[id];
    return std::string_view(texts_).substr(entry.text, entry.length);
}

// The senses come in the order of WordNet's index file; a lemma without senses in this class gives
// an empty span.
std::span<const LemmaSense> WordNet::SensesOf(EntryId id, WordClass wordClass) const {
    const FormEntry& entry = entries_[id];
    const auto c = static_cast<std::size_t>(wordClass);
    return std::span(senses_).subspan(entry.firstSense[c], entry.senseCount[c]);
}

// The bases of all parts of speech together; the class stored with each tells them apart.
std::span<const IrregularBase> WordNet::BasesOf(EntryId id) const {
    const FormEntry& entry = entries_[id];
    return std::span(bases_).subspan(entry.firstBase, entry.baseCount);
}

// The way back from a base to its irregular forms, read from the same table as the bases.
std::span<const IrregularBase> WordNet::IrregularFormsOf(EntryId id) const {
    const FormEntry& entry = entries_[id];
    return std::span(bases_).subspan(entry.firstIrregular, entry.irregularCount);
}

std::span<const SynsetMember> WordNet::Members(SynsetId id) const {
    return std::span(members_).subspan(synsets_[id].firstMember, synsets_[id].memberCount);
}

// Includes links of the kind Other, so a caller that wants particular relations has to filter
// them.
std::span<const RelatedSynset> WordNet::Related(SynsetId id) const {
    return std::span(related_).subspan(synsets_[id].firstRelated, synsets_[id].relatedCount);
}

// Entry ids in ascending order without repeats, so two signatures can be compared by walking them
// side by side.
std::span<const EntryId> WordNet::Signature(SynsetId id) const {
    return std::span(signatures_).subspan(synsets_[id].firstSignature, synsets_[id].signatureCount);
}

}  // namespace pf
