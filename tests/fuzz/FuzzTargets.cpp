/*
 * Holds the one table that ties each fuzz target's name to its function, and the check that makes
 * a broken promise abort.
 */
#include "FuzzTargets.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace pf::fuzz {

namespace {

// A new target needs the count raised too: an extra entry does not compile, and too few leave a
// null function.
constexpr std::array<Target, 12> kTargets = {{
    {"tag_document", &FuzzTagDocument},
    {"settings_file", &FuzzSettingsFile},
    {"container", &FuzzContainer},
    {"branding_document", &FuzzBrandingDocument},
    {"synonym_groups", &FuzzSynonymGroups},
    {"text_file_rules", &FuzzTextFileRules},
    {"news_reply", &FuzzNewsReply},
    {"thesaurus", &FuzzThesaurus},
    {"spintax", &FuzzSpintax},
    {"article_diff", &FuzzArticleDiff},
    {"safetensors", &FuzzSafetensors},
    {"bert_pre_tokenizer", &FuzzBertPreTokenizer},
}};

}  // namespace

std::span<const Target> AllTargets() {
    return kTargets;
}

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace pf::fuzz
