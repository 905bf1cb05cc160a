/*
 * Wraps a sentence's token ids in the model's start and end ids, runs the encoder once, then ranks
 * the vocabulary at each mask position. One run of hidden states serves all masks, so each fill is
 * scored with the other masks still in place.
 */
#include "model/FillMask.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pf {

std::vector<std::vector<MaskFill>> FillMasks(const MaskedLanguageModel& model,
                                             std::string_view sentence, std::size_t top) {
    std::vector<std::int32_t> ids{model.ClsId()};
    for (const TokenPiece& piece : model.Tokenize(sentence)) {
        ids.push_back(piece.id);
    }
    ids.push_back(model.SepId());
    std::vector<std::vector<MaskFill>> fills;
    // Without a mask the encoder run is skipped altogether.
    if (std::find(ids.begin(), ids.end(), model.MaskId()) == ids.end()) {
        return fills;
    }
    const std::vector<float> hidden = model.HiddenStates(ids);
    const std::size_t width = model.HiddenSize();
    for (std::size_t position = 0; position < ids.size(); ++position) {
        if (ids[position] != model.MaskId()) {
            continue;
        }
        // The hidden states lie flat, one row per id: with width 4, position 2 owns floats 8 to
        // 11.
        const std::vector<float> logits =
            model.MaskedLmLogits(std::span(hidden).subspan(position * width, width));
        // Subtracting the largest logit keeps each exponent at or below 0, so a logit of 1000
        // cannot overflow exp. The quotient stays the same.
        const float largest = *std::max_element(logits.begin(), logits.end());
        double sum = 0;
        for (const float logit : logits) {
            sum += std::exp(static_cast<double>(logit) - largest);
        }
        std::vector<std::int32_t> order(logits.size());
        std::iota(order.begin(), order.end(), 0);
        const std::size_t count = std::min(top, order.size());
        // Equal logits are ordered by smaller id, so the result is the same on each run.
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                          order.end(), [&](std::int32_t a, std::int32_t b) {
                              return logits[static_cast<std::size_t>(a)] >
                                         logits[static_cast<std::size_t>(b)] ||
                                     (logits[static_cast<std::size_t>(a)] ==
                                          logits[static_cast<std::size_t>(b)] &&
                                      a < b);
                          });
        std::vector<MaskFill>& best = fills.emplace_back();
        for (std::size_t i = 0; i < count; ++i) {
            const std::int32_t id = order[i];
            const double probability =
                std::exp(static_cast<double>(logits[static_cast<std::size_t>(id)]) - largest) / sum;
            best.push_back({id, model.DecodedPiece(id), probability});
        }
    }
    return fills;
}

}  // namespace pf
