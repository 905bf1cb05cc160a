#pragma once

// The words a masked language model finds likeliest where a sentence holds its mask token,
// with their probabilities: the softmax over the whole vocabulary at the mask, the most
// probable first.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/MaskedLanguageModel.h"

namespace pf {

struct MaskFill {
    std::int32_t id = 0;
    std::string text;  // the piece as the tokenizer decodes it: "paris", "s" for "##s", " the"
    double probability = 0;
};

// For each mask of the sentence, in order, its `top` likeliest fills. A sentence without a
// mask gives none; one longer than the model takes is a ModelError.
std::vector<std::vector<MaskFill>> FillMasks(const MaskedLanguageModel& model,
                                             std::string_view sentence, std::size_t top);

}  // namespace pf
