// A run whose replacements a language model judges: the same seed writes the same files
// whatever the number of workers, the articles still agree with the words after them, and a
// damaged model is refused naming its file.

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "JudgedRunFixture.h"
#include "ModelTestSupport.h"
#include "common/StringUtils.h"
#include "model/ModelError.h"
#include "support/RequireWordNet.h"
#include "support/TempDir.h"

namespace pf::test {
namespace {

class JudgedRunTest : public JudgedRunFixture {
protected:
    JudgedRunTest() {
        const char* texts[] = {
            "The old farmer bought an old house near the quiet lake. He repaired the broken "
            "roof before the cold winter arrived.\r\n",
            "Skilled workers quickly finished the difficult project. An angry customer "
            "demanded a big refund and an honest answer.\r\n",
            "The storm destroyed several houses along the coast. Brave volunteers helped the "
            "frightened families rebuild their homes.\r\n"};
        for (int a = 0; a < 3; ++a) {
            AddArticle("a" + std::to_string(a) + ".txt", texts[a]);
        }
        settings.Source = SynonymSource::Dictionary;
        settings.Copies = 4;
    }
};

TEST_F(JudgedRunTest, ASeedWritesTheSameFilesWhateverTheNumberOfWorkers) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const std::string folder = CachedReferenceModel()->string();
    const Files one = Run(7, 1, folder);
    ASSERT_EQ(one.size(), 12u);
    EXPECT_EQ(Run(7, 2, folder), one);
    // The model changes what is written: the dictionary alone draws otherwise.
    EXPECT_NE(Run(7, 2, ""), one);
}

TEST_F(JudgedRunTest, AnArticleAgreesWithTheWordThatNowFollowsIt) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const Files files = Run(3, 2, CachedReferenceModel()->string());
    // Words of h or u may go either way ("an honest", "a unique"): the rest by their letter.
    const std::regex article(R"(\b([Aa]n?) ([A-Za-z]+))");
    const std::set<std::string> before{"an old", "An angry", "a big", "an honest"};
    int replaced = 0;
    for (const auto& [name, text] : files) {
        for (auto it = std::sregex_iterator(text.begin(), text.end(), article);
             it != std::sregex_iterator(); ++it) {
            const std::string next = (*it)[2].str();
            if (std::string("hHuU").find(next.front()) != std::string::npos) {
                continue;
            }
            const bool vowel = std::string("aeiouAEIOU").find(next.front()) != std::string::npos;
            EXPECT_EQ((*it)[1].str().size() == 2, vowel) << name << ": " << it->str();
            replaced += before.contains(it->str()) ? 0 : 1;
        }
    }
    EXPECT_GT(replaced, 0) << "no word after an article was replaced: nothing was checked";
}

// Each word was judged with its neighbours as they stand, so a copy changes no two neighbours.
TEST_F(JudgedRunTest, ACopyNeverChangesTwoNeighbouringWords) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const Files files = Run(5, 2, CachedReferenceModel()->string());
    int compared = 0;
    int changes = 0;
    for (const auto& [name, text] : files) {
        const std::string source = ReadBytes(dir / "in" / (name.substr(0, 2) + ".txt"));
        const auto before = SplitByChar(' ', source);
        const auto after = SplitByChar(' ', text);
        if (before.size() != after.size()) {
            continue;  // a word became two: the words no longer line up
        }
        ++compared;
        for (std::size_t i = 0; i < before.size(); ++i) {
            changes += before[i] != after[i];
            if (i > 0) {
                EXPECT_FALSE(before[i] != after[i] && before[i - 1] != after[i - 1])
                    << name << ": " << after[i - 1] << " " << after[i];
            }
        }
    }
    EXPECT_GE(compared, 6);
    EXPECT_GT(changes, 3 * compared);  // level 5 asks for many: the rule had work to do
}

TEST_F(JudgedRunTest, ADamagedModelIsRefusedNamingItsFile) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    const auto folder = dir / "broken-model";
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(*CachedReferenceModel())) {
        if (entry.path().filename() != "model.safetensors") {
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        }
    }
    dir.Write("broken-model/model.safetensors", std::string(100, 'x'));
    try {
        Run(1, 1, folder.string());
        ADD_FAILURE() << "the run went on";
    } catch (const ModelError& error) {
        EXPECT_NE(std::string(error.what()).find("model.safetensors"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace pf::test
