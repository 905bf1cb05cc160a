#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/JobSettings.h"
#include "engine/OutputFolders.h"
#include "engine/RunContext.h"

namespace pf {

// Puts the header, middle text, footer and the non-blank text blocks into one article and
// writes it into the output folder under the article's own name (in place when it already
// lies there). A missing or empty article is skipped. Throws FileError when a file cannot be
// read or written.
void InsertCustomText(const JobSettings& settings, const std::string& articlePath,
                      RunContext& context);
// The same for each article in turn, as one article after the other would: an article is read
// once every file written before it is in place. Returns the files written, each once (two
// articles of the same name end in one file), in the order first written.
// `outputs` gives, for each article, the folder it is written into (engine/OutputFolders.h);
// without it, the output folder.
std::vector<std::string> InsertCustomTextOfAll(const JobSettings& settings,
                                               const std::vector<std::string>& articles,
                                               RunContext& context,
                                               const std::vector<ArticleOutput>* outputs = nullptr);

// The article's lines with the texts inserted; each inserted text is one item, whatever line
// breaks it holds. For lines as strings, or as views (the inserted texts are then views into
// `settings`).
template <typename Item>
std::vector<Item> InsertTexts(std::vector<Item> items, const JobSettings& settings);

}  // namespace pf
