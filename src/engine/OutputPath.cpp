/*
 * Builds and checks the paths that outputs are written to. OutputFilePath joins through JoinPath
 * and then checks the bare name, and both it and FileNameOf rely on IsSeparator, so they agree on
 * what separates folders on each platform. Failures to name a file or make a folder come out as
 * FileError.
 */
#include "engine/OutputPath.h"

#include <filesystem>
#include <system_error>

#include "common/FileError.h"

namespace pf {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == '/';
#endif
}

}  // namespace

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    // An empty folder gets no separator: "" and "a.txt" give "a.txt", not a path from the root.
    if (!path.empty() && !IsSeparator(path.back())) {
        path += static_cast<char>(std::filesystem::path::preferred_separator);
    }
    path.append(name);
    return path;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A failed status call is not a regular file either, so errors read as false.
    return !path.empty() && std::filesystem::is_regular_file(status);
}

std::string FileNameOf(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1])) {
        --start;
    }
    return path.substr(start);
}

std::string OutputFilePath(const std::string& outputFolder, std::string_view name) {
    std::string path = JoinPath(outputFolder, name);
    for (const char c : name) {
        if (IsSeparator(c) || c == '\0') {
            throw FileError(
                path, "Cannot write file \"" + path + "\": the file name holds a folder separator");
        }
    }
    return path;
}

void MakeOutputFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Success is confirmed by looking, so something other than a folder at the path becomes an
    // error too.
    if (!error && !std::filesystem::is_directory(folder, error)) {
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        throw FileError(folder, "Cannot make folder \"" + folder + "\": " + error.message());
    }
}

}  // namespace pf
