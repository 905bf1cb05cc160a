#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

namespace pf {

// A whole file mapped read-only into memory, unmapped when the object goes. The pages are the
// page cache's own: every process and thread that maps the same weights shares one copy.
class MappedFile {
public:
    // Throws ModelError naming the file when it cannot be opened or mapped.
    explicit MappedFile(const std::filesystem::path& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::span<const std::byte> Bytes() const { return {data_, size_}; }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    const std::byte* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace pf
