/*
 * Returns a lookup of a headword's synonyms, or an empty function when the thesaurus is not
 * English or WordNet is missing.
 */
#include "lexicon/ThesaurusSenses.h"

#include <memory>

#include "lexicon/EnglishDictionary.h"
#include "wordlists/StopWords.h"

namespace pf {

PreferredSenseFunction EnglishPreferredSense(const std::filesystem::path& thesaurus) {
    if (StopWords::LanguageOfThesaurus(thesaurus) != "en" || !WordNetInstalled()) {
        return {};
    }
    // Copies of the lambda share this holder, so the dictionary is opened once.
    auto dictionary = std::make_shared<std::shared_ptr<const EnglishDictionary>>();
    return [dictionary](std::string_view headword) {
        if (!*dictionary) {
            *dictionary = EnglishDictionary::Open();
        }
        return (*dictionary)->MostFrequentSenseSynonyms(headword);
    };
}

}  // namespace pf
