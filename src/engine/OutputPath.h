#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pf {

// folder, the platform's separator (unless folder already ends with one) and name.
std::string JoinPath(const std::string& folder, std::string_view name);

// True when a regular file (or a link to one) exists at the path. A folder, a FIFO or a device
// is no article and no word list, so the transforms pass over it as over a missing file;
// opening a FIFO would wait for a writer forever.
bool FileExists(const std::string& path);

// The name of a file without its folder.
std::string FileNameOf(const std::string& path);

// The path of a file that a transform writes into the output folder. The name must be a plain
// file name: a name that holds a folder separator would put the file somewhere else (outside
// the output folder, even), so it throws FileError naming the path instead.
std::string OutputFilePath(const std::string& outputFolder, std::string_view name);

// Makes the output folder, and the folders on the way to it, when it does not exist yet (the
// command line does at once, the window once the user agrees). Throws FileError naming the
// folder and the system's reason when it cannot be made, or when something else (a file)
// stands at its path.
void MakeOutputFolder(const std::string& folder);

}  // namespace pf
