#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "model/MaskedLanguageModel.h"

namespace pf::test {

// The reference values tools/model-reference.py wrote for that model (or the fixture
// PARAFOLD_MODEL_REFERENCE names, for the model it names).
nlohmann::json ReferenceFixture();

// The model's folder in the hub cache, looked up at the first call and downloaded into the
// cache when it is not there; nullopt when it cannot be had (offline, no hub).
std::optional<std::filesystem::path> CachedReferenceModel();
// Why CachedReferenceModel() gave none.
std::string ReferenceModelMissingReason();

// The reference model opened once for the whole test program; null when it is not in the cache.
std::shared_ptr<const MaskedLanguageModel> ReferenceModel();

}  // namespace pf::test

// Skips the test, saying why, when the model can be neither found nor downloaded.
#define PF_REQUIRE_REFERENCE_MODEL(model)                          \
    const auto model = ::pf::test::ReferenceModel();               \
    if (!model) {                                                  \
        GTEST_SKIP() << ::pf::test::ReferenceModelMissingReason(); \
    }
