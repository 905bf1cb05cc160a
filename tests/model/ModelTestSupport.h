#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/MaskedLanguageModel.h"

namespace pf::test {

// The model the reference fixture was computed with.
inline constexpr const char* kReferenceModel = "distilbert/distilbert-base-uncased";

// The reference values tools/model-reference.py wrote for that model (or the fixture
// PARAFOLD_MODEL_REFERENCE names, for the model it names).
nlohmann::json ReferenceFixture();

// The model's folder in the hub cache, looked up at the first call; nullopt when it is not there.
std::optional<std::filesystem::path> CachedReferenceModel();

// The reference model opened once for the whole test program; null when it is not in the cache.
std::shared_ptr<const MaskedLanguageModel> ReferenceModel();

}  // namespace pf::test

// Skips the test, saying how to get the model, when it is not in the cache.
#define PF_REQUIRE_REFERENCE_MODEL(model)                                                   \
    const auto model = ::pf::test::ReferenceModel();                                        \
    if (!model) {                                                                           \
        GTEST_SKIP() << ::pf::test::kReferenceModel << " is not in the Hugging Face cache"; \
    }
