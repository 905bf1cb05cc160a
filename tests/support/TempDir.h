#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace pf::test {

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Writes the bytes to a file below the folder (creating subfolders); returns its path.
    std::filesystem::path Write(const std::string& relativePath, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);

// The id of a process that has ended (a child made and waited for): no process has it now.
int EndedProcessId();

// The folder of checked-in fixtures, tests/data.
std::filesystem::path TestDataFolder();

}  // namespace pf::test
