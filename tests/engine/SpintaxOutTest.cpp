// The spintax a run writes beside its copies, read back by a renderer of this test's own: every
// copy the run wrote is one of its renderings, and each of its choices is one the run writes.

#include <gtest/gtest.h>

#include <set>
#include <variant>

#include "EngineTestSupport.h"
#include "engine/RunJob.h"
#include "engine/Spintax.h"
#include "support/RequireWordNet.h"

namespace pf::test {
namespace {

// Spintax without nesting, as a run writes it: text, and braces of plain choices.
using Choices = std::vector<std::string>;
using Item = std::variant<std::string, Choices>;

std::vector<Item> ReadFlatSpintax(const std::string& text) {
    std::vector<Item> items;
    std::string current;
    Choices choices;
    bool inBrace = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() &&
            std::string("{}|\\").find(text[i + 1]) != std::string::npos) {
            current += text[++i];
        } else if (c == '{') {
            EXPECT_FALSE(inBrace) << "nested brace at " << i;
            items.emplace_back(current);
            current.clear();
            inBrace = true;
        } else if (c == '|' && inBrace) {
            choices.push_back(current);
            current.clear();
        } else if (c == '}') {
            EXPECT_TRUE(inBrace) << "stray } at " << i;
            choices.push_back(current);
            items.emplace_back(choices);
            choices.clear();
            current.clear();
            inBrace = false;
        } else {
            EXPECT_FALSE(c == '|') << "stray | at " << i;
            current += c;
        }
    }
    EXPECT_FALSE(inBrace) << "unclosed brace";
    items.emplace_back(current);
    return items;
}

// Renders the spintax with the choices given for its braces (0 for the rest).
std::string Render(const std::vector<Item>& items, const std::vector<std::size_t>& taken) {
    std::string out;
    std::size_t brace = 0;
    for (const Item& item : items) {
        if (const auto* text = std::get_if<std::string>(&item)) {
            out += *text;
        } else {
            const Choices& choices = std::get<Choices>(item);
            out += choices.at(brace < taken.size() ? taken[brace] : 0);
            ++brace;
        }
    }
    return out;
}

// The choices that render `text`, one for each brace; none when no rendering gives it.
std::optional<std::vector<std::size_t>> ChoicesRendering(const std::vector<Item>& items,
                                                         const std::string& text) {
    std::set<std::pair<std::size_t, std::size_t>> failed;  // (item, position) that lead nowhere
    std::vector<std::size_t> taken;
    std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t item, std::size_t at) {
        if (item == items.size()) {
            return at == text.size();
        }
        if (failed.count({item, at}) > 0) {
            return false;
        }
        if (const auto* literal = std::get_if<std::string>(&items[item])) {
            if (text.compare(at, literal->size(), *literal) == 0 &&
                match(item + 1, at + literal->size())) {
                return true;
            }
        } else {
            const Choices& choices = std::get<Choices>(items[item]);
            for (std::size_t k = 0; k < choices.size(); ++k) {
                taken.push_back(k);
                if (text.compare(at, choices[k].size(), choices[k]) == 0 &&
                    match(item + 1, at + choices[k].size())) {
                    return true;
                }
                taken.pop_back();
            }
        }
        failed.insert({item, at});
        return false;
    };
    if (!match(0, 0)) {
        return std::nullopt;
    }
    return taken;
}

std::size_t BraceCount(const std::vector<Item>& items) {
    return static_cast<std::size_t>(std::count_if(
        items.begin(), items.end(), [](const Item& item) { return item.index() == 1; }));
}

class SpintaxOutTest : public ::testing::Test {
protected:
    SpintaxOutTest() {
        std::filesystem::create_directory(dir / "out");
        dir.Write("app/ignorekwds.dat", "Paris\r\n");
        settings.OutputFolder = (dir / "out").string();
        settings.Synonym = true;
        settings.WriteSpintax = true;
        settings.ReplacementLevel = 5;
        settings.Copies = 300;
        settings.KeepCase = true;
        settings.SynonymListPath =
            dir.Write("app/synonyms.syn",
                      "big/large/huge\r\nfast/quick\r\nhappy/glad/cheerful\r\ncity/town\r\n"
                      "walk/stroll\r\nparis/rome\r\n")
                .string();
    }

    // Runs the article; returns the copies, and the spintax as its file holds it.
    std::vector<std::string> RunArticle(const std::string& bytes, std::string& spintax,
                                        Strings* messages = nullptr) {
        SourceArticle row;
        row.FullPath = dir.Write("in/art.txt", bytes).string();
        TestRun run(dir.path() / "app", nullptr);
        run.context.UseSeed(9);
        run.context.UseWordNet(DefaultWordNetFolder(), PF_TEST_LEXICON_CACHE);
        RunJob(settings, {row}, run.context);
        if (messages != nullptr) {
            *messages = run.Messages();
        }
        Files files = FilesIn(dir / "out");
        const auto found = files.find("art spintax.txt");
        spintax = found == files.end() ? std::string() : found->second;
        std::vector<std::string> copies;
        for (const auto& [name, text] : files) {
            if (name.find(" copy ") != std::string::npos) {
                copies.push_back(text);
            }
        }
        return copies;
    }

    TempDir dir;
    JobSettings settings;
};

TEST_F(SpintaxOutTest, ListSpintaxRendersExactlyTheCopiesARunWrites) {
    const std::string article =
        "The Big dog | the fast cat.\r\nA happy (big) walk in Paris and a big city "
        "now.\r\nEND.\r\nWe walk\r\n";
    std::string spintax;
    Strings messages;
    const std::vector<std::string> copies = RunArticle(article, spintax, &messages);
    ASSERT_EQ(copies.size(), 300u);
    // Said after the article's copies, before its closing line.
    const auto saved =
        std::find(messages.begin(), messages.end(), ": Saving spintax art spintax.txt");
    ASSERT_NE(saved, messages.end());
    EXPECT_EQ(std::count_if(
                  messages.begin(), saved,
                  [](const std::string& line) { return line.rfind(": Creating copy ", 0) == 0; }),
              300);
    EXPECT_EQ(*(saved + 1), ": Process completed");

    const std::vector<Item> items = ReadFlatSpintax(spintax);
    // Big, fast, happy, big, walk, big, city, walk: the keyword and the rest stand as they are.
    ASSERT_EQ(BraceCount(items), 8u) << spintax;
    EXPECT_NE(spintax.find(" in Paris and "), std::string::npos) << spintax;
    EXPECT_NE(spintax.find("\\|"), std::string::npos) << "the text's own bar is escaped";
    // The first choice of every brace is the article itself.
    EXPECT_EQ(Render(items, {}), article);
    // Capitals and punctuation as a copy has them.
    EXPECT_NE(spintax.find("{Big|Large|Huge}"), std::string::npos) << spintax;
    EXPECT_NE(spintax.find("({big|large|huge})"), std::string::npos) << spintax;
    EXPECT_TRUE(spintax.ends_with(" {walk|stroll}\r\n")) << spintax;  // the line break outside

    // Every copy is a rendering, and every choice is one some copy made.
    std::vector<std::set<std::size_t>> made(BraceCount(items), std::set<std::size_t>{0});
    for (const std::string& copy : copies) {
        const auto taken = ChoicesRendering(items, copy);
        ASSERT_TRUE(taken) << "no rendering gives the copy\n" << copy << "\nfrom\n" << spintax;
        for (std::size_t brace = 0; brace < taken->size(); ++brace) {
            made[brace].insert((*taken)[brace]);
        }
    }
    std::size_t brace = 0;
    for (const Item& item : items) {
        if (const auto* choices = std::get_if<Choices>(&item)) {
            EXPECT_EQ(made[brace].size(), choices->size())
                << "brace " << brace << " of " << spintax;
            ++brace;
        }
    }
    // The program's own reader takes it too, and spins only those texts.
    ASSERT_TRUE(Spintax::Parse(spintax, nullptr));
}

TEST_F(SpintaxOutTest, DictionarySpintaxCoversEveryCopyTheArticlesAgreeing) {
    PF_REQUIRE_WORDNET();
    settings.Source = SynonymSource::Dictionary;
    settings.Copies = 60;
    const std::string article =
        "An old man walked to a small house near the river. He bought a large car and an "
        "expensive boat.\r\n";
    std::string spintax;
    const std::vector<std::string> copies = RunArticle(article, spintax);
    const std::vector<Item> items = ReadFlatSpintax(spintax);
    EXPECT_GT(BraceCount(items), 3u) << spintax;
    EXPECT_EQ(Render(items, {}), article);
    for (const std::string& copy : copies) {
        EXPECT_TRUE(ChoicesRendering(items, copy)) << "no rendering gives the copy\n"
                                                   << copy << "\nfrom\n"
                                                   << spintax;
    }
}

TEST_F(SpintaxOutTest, NoSpintaxUnlessAskedAndNoneForASpintaxSource) {
    settings.Copies = 2;
    std::string spintax;
    Strings messages;
    RunArticle("A {big|fast} dog.\r\n", spintax, &messages);
    EXPECT_TRUE(spintax.empty());
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        ": art.txt is spintax itself: no spintax of its copies is written"),
              messages.end());

    settings.WriteSpintax = false;
    SourceArticle row;
    row.FullPath = dir.Write("in/plain.txt", "A big dog.\r\n").string();
    TestRun run(dir.path() / "app", nullptr);
    RunJob(settings, {row}, run.context);
    EXPECT_EQ(FilesIn(dir / "out").count("plain spintax.txt"), 0u);
}

TEST_F(SpintaxOutTest, AStopBeforeTheSpintaxLeavesItUnwritten) {
    settings.Copies = 1;
    SourceArticle row;
    row.FullPath = dir.Write("in/art.txt", "A big dog.\r\n").string();
    TestRun run(dir.path() / "app", nullptr);
    // Stop as the copy is shown: the copy is finished, its spintax is not begun.
    run.observer.onService = [&] { run.context.StopRequested = true; };
    RunJob(settings, {row}, run.context);
    const Files files = FilesIn(dir / "out");
    EXPECT_EQ(files.count("art copy 1.txt"), 1u);
    EXPECT_EQ(files.count("art spintax.txt"), 0u);
    EXPECT_EQ(run.Messages().back(), ": Process was stopped by user");
}

}  // namespace
}  // namespace pf::test
