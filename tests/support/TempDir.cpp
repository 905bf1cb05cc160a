/*
 * Gives tests a scratch folder, whole-file access in binary mode, the id of an ended process and
 * the fixture folder. TempDir makes its folder on construction, Write fills it, and the destructor
 * removes the tree, taking file system errors as codes so that they don't throw.
 */
#include "support/TempDir.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace pf::test {

int EndedProcessId() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is waited for, the ended child is a zombie that still holds its id.
    if (child < 0 || ::waitpid(child, nullptr, 0) != child) {
        throw std::runtime_error("cannot make a process that ends");
    }
    return child;
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "parafold-test-XXXXXX").string();
    // Replaces the X's in place, so pattern names the real folder only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Tests may take permissions away to provoke failures; give them back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Done before the iterator steps on, as it can only enter a folder it may read.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::Write(const std::string& relativePath,
                                     std::string_view bytes) const {
    // An absolute path would replace path_ and land outside the folder.
    const auto file = path_ / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream) {
        throw std::runtime_error("cannot write test file " + file.string());
    }
    return file;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read test file " + path.string());
    }
    std::ostringstream bytes;
    // An empty file sets failbit on bytes, but the result is still an empty string.
    bytes << stream.rdbuf();
    return bytes.str();
}

std::filesystem::path TestDataFolder() {
    // Once set, even to an empty value, the variable wins over the compiled-in folder.
    if (const char* folder = std::getenv("PARAFOLD_TEST_DATA")) {
        return folder;
    }
    return PF_TEST_DATA_FOLDER;
}

}  // namespace pf::test
