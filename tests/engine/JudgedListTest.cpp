// A run from a synonym list whose replacements a language model judges in their sentences:
// only the group's members that fit are drawn (a word none fits, a name's say, stays), with
// the list's capitals and punctuation; without a model the list draws as it always has; the
// same seed writes the same files whatever the number of workers.

#include <gtest/gtest.h>

#include "JudgedRunFixture.h"
#include "ModelTestSupport.h"
#include "support/RequireWordNet.h"

namespace pf::test {
namespace {

class JudgedListTest : public JudgedRunFixture {
protected:
    JudgedListTest() {
        dir.Write("app/ignorekwds.dat", "river\r\n");
        settings.SynonymListPath = dir.Write("lists/en.syn",
                                             "bank/lender/depository/shore\r\n"
                                             "new/brand-new/spick-and-span/novel\r\n"
                                             "quickly/rapidly/speedily/chop-chop\r\n"
                                             "river/stream/watercourse\r\n"
                                             "big/large/great/boastful\r\n"
                                             "house/home/household/theatre\r\n")
                                       .string();
        const std::pair<const char*, const char*> texts[] = {
            {"bank.txt", "He sat on the bank of the river and fished all day.\r\n"},
            {"name.txt", "He worked for the New York Central for many years.\r\n"},
            {"house.txt", "Quickly the boy ran to his big house.\r\n"}};
        for (const auto& [name, text] : texts) {
            AddArticle(name, text);
        }
        settings.Source = SynonymSource::List;
        settings.KeepCase = true;
        settings.Copies = 6;
    }

    // Every copy of the article, in copy order.
    static Strings CopiesOf(const Files& files, const std::string& stem) {
        Strings copies;
        for (int n = 1; n <= 6; ++n) {
            copies.push_back(files.at(stem + " copy " + std::to_string(n) + ".txt"));
        }
        return copies;
    }
};

TEST_F(JudgedListTest, OnlyTheMembersThatFitTheSentenceAreDrawn) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const Files files = Run(1, 2, CachedReferenceModel()->string());
    struct Case {
        const char* article;
        std::vector<std::string> neverIn;  // members the sentence does not take
        std::string alwaysIn;              // what every copy keeps or gets
    };
    const Case cases[] = {
        // The river decides the sense: a shore, never a lender; "river" is a keyword to ignore.
        {"bank", {"lender", "depository"}, "the shore of the river"},
        // Nothing of the group fits a name: "New" stays, where the list alone draws any member.
        {"name", {"Brand-new", "Spick-and-span", "Novel"}, "the New York Central"},
        // The capitals of the word and its full stop are kept; a boastful house or a theatre
        // does not fit the boy's way home.
        {"house", {"boastful", "theatre", "Chop-chop"}, "."},
    };
    for (const Case& c : cases) {
        for (const std::string& copy : CopiesOf(files, c.article)) {
            for (const std::string& unfitting : c.neverIn) {
                EXPECT_EQ(copy.find(unfitting), std::string::npos) << c.article << ": " << copy;
            }
            EXPECT_NE(copy.find(c.alwaysIn), std::string::npos) << c.article << ": " << copy;
        }
    }
    for (const std::string& copy : CopiesOf(files, "house")) {
        EXPECT_TRUE(copy.starts_with("Quickly ") || copy.starts_with("Rapidly ") ||
                    copy.starts_with("Speedily "))
            << copy;
        EXPECT_TRUE(copy.ends_with(" house.\r\n") || copy.ends_with(" home.\r\n") ||
                    copy.ends_with(" household.\r\n"))
            << copy;
    }
}

TEST_F(JudgedListTest, WithoutAModelTheListDrawsAsItAlwaysHas) {
    // Written by the list's own rule before a model could judge it: every member of the
    // group is drawn, fitting or not.
    const Files files = Run(5, 2, "");
    EXPECT_EQ(CopiesOf(files, "bank"),
              (Strings{
                  "He sat on the lender of the river and fished all day.\r\n",
                  "He sat on the depository of the river and fished all day.\r\n",
                  "He sat on the depository of the river and fished all day.\r\n",
                  "He sat on the bank of the river and fished all day.\r\n",
                  "He sat on the bank of the river and fished all day.\r\n",
                  "He sat on the bank of the river and fished all day.\r\n",
              }));
    EXPECT_EQ(CopiesOf(files, "name"),
              (Strings{
                  "He worked for the Spick-and-span York Central for many years.\r\n",
                  "He worked for the Spick-and-span York Central for many years.\r\n",
                  "He worked for the New York Central for many years.\r\n",
                  "He worked for the Novel York Central for many years.\r\n",
                  "He worked for the Novel York Central for many years.\r\n",
                  "He worked for the Spick-and-span York Central for many years.\r\n",
              }));
    EXPECT_EQ(CopiesOf(files, "house"), (Strings{
                                            "Speedily the boy ran to his large theatre.\r\n",
                                            "Chop-chop the boy ran to his large household.\r\n",
                                            "Rapidly the boy ran to his boastful house.\r\n",
                                            "Chop-chop the boy ran to his big household.\r\n",
                                            "Rapidly the boy ran to his big household.\r\n",
                                            "Chop-chop the boy ran to his great home.\r\n",
                                        }));
}

TEST_F(JudgedListTest, ASeedWritesTheSameFilesWhateverTheNumberOfWorkers) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    const std::string folder = CachedReferenceModel()->string();
    const Files one = Run(7, 1, folder);
    ASSERT_EQ(one.size(), 18u);
    EXPECT_EQ(Run(7, 2, folder), one);
    EXPECT_NE(Run(7, 2, ""), one);  // the model changes what is written
}

TEST_F(JudgedListTest, TheSpintaxOfAnArticleOffersWhatTheModelLetsACopyDraw) {
    PF_REQUIRE_REFERENCE_MODEL(model);
    settings.WriteSpintax = true;
    const std::string judged = Run(1, 2, CachedReferenceModel()->string()).at("bank spintax.txt");
    EXPECT_NE(judged.find("shore"), std::string::npos) << judged;
    EXPECT_EQ(judged.find("lender"), std::string::npos) << judged;
    const std::string listed = Run(1, 2, "").at("bank spintax.txt");
    EXPECT_NE(listed.find("lender"), std::string::npos) << listed;
}

TEST_F(JudgedListTest, WithBothTheListsJudgedMembersComeFirstThenTheDictionarys) {
    PF_REQUIRE_WORDNET();
    PF_REQUIRE_REFERENCE_MODEL(model);
    settings.Source = SynonymSource::Both;
    const std::string folder = CachedReferenceModel()->string();
    const Files one = Run(3, 1, folder);
    ASSERT_EQ(one.size(), 18u);
    EXPECT_EQ(Run(3, 2, folder), one);
    for (const std::string& copy : CopiesOf(one, "bank")) {
        EXPECT_EQ(copy.find("lender"), std::string::npos) << copy;
        EXPECT_EQ(copy.find("depository"), std::string::npos) << copy;
    }
    // Words the list has no group for ("sat", "fished") are the dictionary's to judge: some
    // copy replaces one of them.
    bool dictionaryReplaced = false;
    for (const std::string& copy : CopiesOf(one, "bank")) {
        dictionaryReplaced |= copy.find(" sat ") == std::string::npos ||
                              copy.find(" fished ") == std::string::npos ||
                              copy.find(" day.") == std::string::npos;
    }
    EXPECT_TRUE(dictionaryReplaced) << one.begin()->second;
}

}  // namespace
}  // namespace pf::test
