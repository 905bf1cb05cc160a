#pragma once

#include <string>
#include <vector>

#include "engine/JobSettings.h"
#include "engine/OutputFolders.h"
#include "engine/RunContext.h"

namespace pf {

// The synonym stage of a run: ReplaceSynonyms for every input in turn, as the user sees it
// (the same files, log lines, gauge and stop), with the copies made on the run's workers.
//
// How a write, a Stop and an error are ordered: the workers read articles, draw and write
// temporary files; every file is put in place by this thread, whole, after the copy's log
// lines. A copy is shown when its turn comes, while its worker may still be making it: its
// first line at once, its ": Changing" line once the article is read, the gauge as the words
// are drawn. A Stop is checked before each copy is shown and at every turn it shows: a copy
// not yet shown is dropped (its work thrown away, no file), so every article after the stop
// logs only its closing line and has no copy; the copy under way is written with what was
// drawn before the stop (an article in pieces: the rest of it as it stands). An error (an article
// or a list that cannot be read, a copy that cannot be written) is raised when its turn comes,
// after the log lines that come before it; the copies shown before it stay, no later one is
// written.
//
// The output folder may be an input folder, so an earlier article's copy may replace a later
// article (or a word list): such an article is read only once every copy before it is in
// place, as on one thread.
//
// `outputs` gives, for each input, the folder its copies go into (see engine/OutputFolders.h);
// without it every copy goes into the output folder.
void ReplaceSynonymsOfAll(const JobSettings& settings, const std::vector<std::string>& inputs,
                          RunContext& context, const std::vector<ArticleOutput>* outputs = nullptr);

}  // namespace pf
