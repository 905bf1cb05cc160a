#pragma once

// A folder of articles run through whole jobs whose replacements a language model may judge.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/JobSettings.h"
#include "support/TempDir.h"

namespace pf::test {

class JudgedRunFixture : public ::testing::Test {
protected:
    JudgedRunFixture();

    // Writes an article below "in" and checks it for the runs.
    void AddArticle(const std::string& name, const std::string& text);
    // One run of `settings` into a fresh output folder, with the model named (none when empty),
    // the seed and the number of workers given; the files it wrote.
    Files Run(std::uint64_t seed, std::size_t workers, const std::string& model);

    TempDir dir;
    std::vector<SourceArticle> articles;
    JobSettings settings;
    int runs = 0;
};

}  // namespace pf::test
