#pragma once

#include <string_view>

namespace pf {

// The language model a fresh window offers when it is already on this machine, named as on the
// Hugging Face hub. The one place that names it.
inline constexpr std::string_view kDefaultLanguageModel = "google-bert/bert-base-uncased";

}  // namespace pf
