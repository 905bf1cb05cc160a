#pragma once

// Where each article's outputs go. Every output is named after its article ("a copy 1.txt",
// "a.txt"), so two checked articles of one name in different folders would write the same
// files and the later would replace the earlier's. The one straight in the input folder (else
// the first in list order) keeps the output folder; each other one writes into the subfolder
// of the output folder that it has below the input folder (sub/a.txt into OUTPUT/sub), made
// when needed, and the log says so.

#include <string>
#include <vector>

namespace pf {

struct ArticleOutput {
    std::string folder;  // where the article's outputs are written
    // The log line that says the article's files go into a subfolder; empty when they go into
    // the output folder itself.
    std::string movedMessage;
};

std::vector<ArticleOutput> OutputFoldersOf(const std::vector<std::string>& articles,
                                           const std::string& inputFolder,
                                           const std::string& outputFolder);

// Every article's outputs in the output folder, as for a swap's articles.
std::vector<ArticleOutput> AllInto(const std::string& outputFolder, std::size_t count);

}  // namespace pf
