/*
 * Gives each checked article an output folder so that two articles of one file name do not write
 * over each other. OutputFoldersOf starts with the output folder for everyone, groups list
 * positions by file name and moves all but one of each group into a subfolder derived by
 * FolderBelow. Results stand at the same positions as the articles. Paths are only computed here;
 * no folder is created.
 */
#include "engine/OutputFolders.h"

#include <filesystem>
#include <set>
#include <unordered_map>

#include "engine/OutputPath.h"

namespace pf {

namespace {

std::filesystem::path FolderOfArticle(const std::string& article) {
    // A bare "a.txt" has an empty parent path; "." stands for the same folder and can be resolved
    // and compared on disk.
    const std::filesystem::path folder = std::filesystem::path(article).parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// The article's folder below the input folder ("sub", "a/b"); its folder's own name when it
// lies elsewhere.
std::filesystem::path FolderBelow(const std::string& article, const std::string& inputFolder) {
    const std::filesystem::path folder = FolderOfArticle(article);
    std::error_code error;
    const std::filesystem::path input =
        std::filesystem::weakly_canonical(std::filesystem::absolute(inputFolder, error), error);
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    // Both sides are resolved first because the comparison is purely textual. With input /in,
    // /in/sub/b gives "sub/b", while /other/x gives "../other/x" and falls back to "x".
    std::filesystem::path below = resolved.lexically_relative(input);
    if (below.empty() || below == "." || *below.begin() == "..") {
        below = resolved.filename();
    }
    return below;
}

}  // namespace

std::vector<ArticleOutput> OutputFoldersOf(const std::vector<std::string>& articles,
                                           const std::string& inputFolder,
                                           const std::string& outputFolder) {
    std::vector<ArticleOutput> outputs(articles.size(), ArticleOutput{outputFolder, {}});
    std::unordered_map<std::string, std::vector<std::size_t>> byName;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        // Positions are pushed in ascending order, so front() below is the first in the list.
        byName[FileNameOf(articles[i])].push_back(i);
    }
    for (const auto& [name, sameName] : byName) {
        if (sameName.size() < 2) {
            continue;
        }
        // The one straight in the input folder keeps the output folder, else the first.
        std::size_t keeper = sameName.front();
        for (const std::size_t i : sameName) {
            std::error_code error;
            // With an error code, a folder that cannot be compared counts as not equivalent and
            // the search goes on instead of throwing.
            if (std::filesystem::equivalent(FolderOfArticle(articles[i]), inputFolder, error)) {
                keeper = i;
                break;
            }
        }
        std::set<std::filesystem::path> taken;
        for (const std::size_t i : sameName) {
            if (i == keeper) {
                continue;
            }
            std::filesystem::path below = FolderBelow(articles[i], inputFolder);
            // Two of one name below other folders of one name (only outside the input folder).
            for (int n = 2; !taken.insert(below).second; ++n) {
                // Each round starts again from the plain folder, so a taken "x" becomes "x 2" and
                // then "x 3", not "x 2 3".
                below = FolderBelow(articles[i], inputFolder).string() + " " + std::to_string(n);
            }
            outputs[i].folder = (std::filesystem::path(outputFolder) / below).string();
            outputs[i].movedMessage = ": " + (below / name).string() +
                                      " has the name of another checked article: its files go "
                                      "into " +
                                      outputs[i].folder;
        }
    }
    return outputs;
}

std::vector<ArticleOutput> AllInto(const std::string& outputFolder, std::size_t count) {
    return std::vector<ArticleOutput>(count, ArticleOutput{outputFolder, {}});
}

}  // namespace pf
