#pragma once

#include <filesystem>

namespace pf {

// The folder that holds the running executable: where the program keeps its own files.
std::filesystem::path ExecutableFolder();

}  // namespace pf
