#pragma once

#include <string>
#include <vector>

#include "engine/JobSettings.h"
#include "engine/RunContext.h"

namespace pf {

// The action of "Process Now!": the swap, the synonym replacement and the insertion, as the
// settings choose them, each working on the newest version of every article. Works on a
// snapshot of the settings and of the checked rows, so the window may change its controls
// while the run goes on beside it. A file that cannot be read or written ends the run with
// FileError (the files written before stay). A job that replaces synonyms and names a language
// model that is not on this machine is refused with ModelError before anything is done.
//
// Returns what the run made: the newest version of every article, in the order written (the
// inserted files, else the synonym copies, else the swapped articles; what was written up to a
// stop). Empty when the chosen stages wrote nothing.
std::vector<std::string> RunJob(const JobSettings& settings,
                                const std::vector<SourceArticle>& articles, RunContext& context);

}  // namespace pf
