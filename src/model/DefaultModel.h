#pragma once

#include <string_view>

namespace pf {

// The language model a fresh window offers when it is already on this machine, named as on the
// Hugging Face hub. The one place that names it. Chosen by measurement: on the replacement
// benchmark it judged as well as bert-base-uncased (precision 0.48 against 0.47, coverage 0.85
// against 0.86), in half the time and 170 MB less memory.
inline constexpr std::string_view kDefaultLanguageModel = "distilbert/distilbert-base-uncased";

}  // namespace pf
