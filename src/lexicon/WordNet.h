#pragma once

// WordNet as the dictionary uses it: every word form it knows (lemmas and the irregular forms
// of its exception lists) in one hash table, the senses of each lemma by part of speech in
// WordNet's order (most frequent first), and each sense's members with how often annotators
// tagged them, its related senses and the words of its definition and examples.
//
// Built once from the text files of Debian's packages (the formats of the wndb and senseidx
// manual pages), then kept as a compact binary file in the cache folder: a run only reads
// that file's arrays back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pf {

enum class WordClass : std::uint8_t { Noun = 0, Verb = 1, Adjective = 2, Adverb = 3 };
inline constexpr std::size_t kWordClasses = 4;

using EntryId = std::uint32_t;
using SynsetId = std::uint32_t;
inline constexpr std::uint32_t kNoEntry = UINT32_MAX;

// One word form: a lemma of some parts of speech, the inflected form of some lemmas, or both.
struct FormEntry {
    std::uint32_t text = 0;  // offset of its letters in the text pool (lower case, blanks
                             // between the words of a phrase)
    std::uint32_t length = 0;
    std::array<std::uint32_t, kWordClasses> firstSense{};  // into Senses()
    std::array<std::uint16_t, kWordClasses> senseCount{};
    std::uint32_t firstBase = 0;       // into Bases(): lemmas this form is an irregular form of
    std::uint32_t firstIrregular = 0;  // into Bases() too: the irregular forms of this lemma
    std::uint16_t baseCount = 0;
    std::uint16_t irregularCount = 0;
    std::uint32_t taggedTotal = 0;   // tag counts of all its senses: how common the word is
    std::uint32_t signatureUse = 0;  // the senses whose signature holds it: how telling it is
    std::uint8_t startsTerm = 0;     // 1 when a lemma of several words starts with it
    // 1 when WordNet's definitions write this noun in the plural: a noun never seen so may
    // have none ("software").
    std::uint8_t pluralInDefinitions = 0;
    // The definitions and examples that use it (at most 65535): how common a word is that
    // the annotators of the 1960s texts never met ("software", "internet").
    std::uint16_t glossUse = 0;
};

// A lemma in one of its senses.
struct LemmaSense {
    SynsetId synset = 0;
    std::uint32_t tagCount = 0;
};

// An irregular form's lemma: "children" -> child (noun).
struct IrregularBase {
    EntryId lemma = 0;
    WordClass wordClass = WordClass::Noun;
    std::uint8_t padding[3] = {};  // written to the cache: no byte left undefined
};

// A member of a synset, with the times annotators tagged that word in that sense.
struct SynsetMember {
    EntryId lemma = 0;
    std::uint32_t tagCount = 0;
    bool capitalised = false;  // WordNet writes it with capitals: a name ("Washington")
    std::uint8_t padding[3] = {};
};

// How a related synset is related.
enum class Relation : std::uint8_t { Hypernym, Hyponym, SimilarTo, AlsoSee, Other };

struct RelatedSynset {
    SynsetId synset = 0;
    Relation relation = Relation::Other;
    std::uint8_t padding[3] = {};  // written to the cache: no byte left undefined
};

struct Synset {
    std::uint32_t firstMember = 0;
    std::uint32_t firstRelated = 0;
    std::uint32_t firstSignature = 0;
    std::uint16_t memberCount = 0;
    std::uint16_t relatedCount = 0;
    std::uint16_t signatureCount = 0;
    WordClass wordClass = WordClass::Noun;
    std::uint8_t padding = 0;
};

class WordNet {
public:
    // Reads the WordNet files of `folder`. Throws LexiconError naming a missing or damaged file.
    static std::shared_ptr<const WordNet> ReadFolder(const std::filesystem::path& folder);

    // The compact form kept in `cacheFolder` when it was made from the files as they are now;
    // otherwise reads the folder and writes that form for the next run (a cache that cannot be
    // written is only a slower next start).
    static std::shared_ptr<const WordNet> Open(const std::filesystem::path& folder,
                                               const std::filesystem::path& cacheFolder);

    // Writes the compact form, whole or not at all, stamped with the state of `folder`'s files.
    void SaveCache(const std::filesystem::path& cacheFile,
                   const std::filesystem::path& folder) const;
    // The compact form in `cacheFile`, or null when it is missing, damaged or made from files
    // other than those now in `folder`.
    static std::shared_ptr<const WordNet> LoadCache(const std::filesystem::path& cacheFile,
                                                    const std::filesystem::path& folder);

    // The entry of a word form (lower case; blanks between the words of a phrase), or kNoEntry.
    EntryId Find(std::string_view form) const;
    const FormEntry& Entry(EntryId id) const { return entries_[id]; }
    std::string_view Text(EntryId id) const;

    std::span<const LemmaSense> SensesOf(EntryId id, WordClass wordClass) const;
    std::span<const IrregularBase> BasesOf(EntryId id) const;
    // The irregular forms of a lemma, each with the class it is a form in.
    std::span<const IrregularBase> IrregularFormsOf(EntryId id) const;

    const Synset& SynsetAt(SynsetId id) const { return synsets_[id]; }
    std::span<const SynsetMember> Members(SynsetId id) const;
    std::span<const RelatedSynset> Related(SynsetId id) const;
    // The lemmas of its definition, examples, members and related synsets' members: sorted.
    std::span<const EntryId> Signature(SynsetId id) const;

    std::size_t SynsetCount() const { return synsets_.size(); }
    std::size_t EntryCount() const { return entries_.size(); }

    // The tables laid out in one block of bytes, as the cache file holds them after its header.
    // The WordNet reads them where they are: in memory it owns, or in the mapped cache file.
    static std::shared_ptr<const WordNet> View(std::shared_ptr<const void> owner,
                                               std::string_view payload);
    std::string_view Payload() const { return payload_; }

private:
    bool Lay(std::string_view payload);
    bool TablesHold() const;

    std::shared_ptr<const void> owner_;  // keeps the bytes below alive
    std::string_view payload_;
    std::string_view stamp_;
    std::string_view texts_;
    std::span<const FormEntry> entries_;
    std::span<const std::uint64_t> hashSlots_;  // hash bits and entry + 1, 0 for an empty slot
    std::span<const LemmaSense> senses_;
    std::span<const IrregularBase> bases_;
    std::span<const Synset> synsets_;
    std::span<const SynsetMember> members_;
    std::span<const RelatedSynset> related_;
    std::span<const EntryId> signatures_;
};

// The tables as they are being built, before they are laid out for a WordNet to read.
struct WordNetTables {
    std::string stamp;  // the state of the files they were read from
    std::string texts;
    std::vector<FormEntry> entries;
    std::vector<std::uint64_t> hashSlots;
    std::vector<LemmaSense> senses;
    std::vector<IrregularBase> bases;
    std::vector<Synset> synsets;
    std::vector<SynsetMember> members;
    std::vector<RelatedSynset> related;
    std::vector<EntryId> signatures;

    // One block of bytes: each table its count and its items, padded to eight bytes.
    std::string Layout() const;
};

}  // namespace pf
