/*
 * Builds the messages of file errors, each with the path quoted, and keeps the path beside the
 * text for callers that need it.
 */
#include "common/FileError.h"

#include <cstring>

namespace pf {

FileError::FileError(std::filesystem::path path, const std::string& message)
    : std::runtime_error(message), path_(std::move(path)) {}

// Takes the error number as an argument, so a caller can save errno before its clean-up changes
// it.
FileError FileError::FromErrno(const std::filesystem::path& path, const std::string& action,
                               int errnoValue) {
    return FileError(
        path, "Cannot " + action + " file \"" + path.string() + "\": " + std::strerror(errnoValue));
}

FileError FileError::UnreadNotOverwritten(const std::filesystem::path& path) {
    return FileError(path, "Cannot write file \"" + path.string() +
                               "\": it could not be read, and writing it would lose what it holds");
}

}  // namespace pf
