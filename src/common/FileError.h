#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace pf {

// A file that could not be read or written. The message names the file and gives the
// system's reason, ready to be shown to the user as it stands.
class FileError : public std::runtime_error {
public:
    FileError(std::filesystem::path path, const std::string& message);

    // Builds "Cannot <action> file "<path>": <reason of errnoValue>".
    static FileError FromErrno(const std::filesystem::path& path, const std::string& action,
                               int errnoValue);

    // For a list whose file could not be read: writing it back would replace what the file
    // holds with what the program has, so the write is refused.
    static FileError UnreadNotOverwritten(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace pf
