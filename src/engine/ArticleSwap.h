#pragma once

#include <vector>

#include "engine/JobSettings.h"
#include "engine/RunContext.h"

namespace pf {

// Builds ArticlesToWrite articles of ParagraphsPerArticle paragraphs drawn at random from the
// non-blank lines of the checked articles, writes them as Keyword + number + ".txt" into the output
// folder and appends their paths to SwapOutputs. Throws FileError when a file cannot be read or
// written; the articles written before stay.
void ArticleSwap(const JobSettings& settings, const std::vector<SourceArticle>& articles,
                 RunContext& context);

}  // namespace pf
