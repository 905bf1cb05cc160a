/*
 * Maps a whole regular file read-only into memory for the life of the object. The constructor
 * opens, checks and maps it, and the destructor unmaps it; a system call that fails on the way
 * becomes a ModelError naming the path.
 */
#include "model/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/FileDescriptor.h"
#include "model/ModelError.h"

namespace pf {

namespace {

[[noreturn]] void Fail(const std::filesystem::path& path, const char* what, int error) {
    throw ModelError(path.string() + ": " + what + ": " + std::strerror(error));
}

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) : path_(path) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        Fail(path, "cannot open", errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        Fail(path, "cannot read its size", errno);
    }
    // Opening a directory for reading succeeds too, so the kind is checked here.
    if (!S_ISREG(status.st_mode)) {
        throw ModelError(path.string() + ": not a regular file");
    }
    size_ = static_cast<std::size_t>(status.st_size);
    if (size_ == 0) {
        return;  // mmap refuses an empty length; the readers report the file as truncated
    }
    void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, file.get(), 0);
    if (mapped == MAP_FAILED) {
        Fail(path, "cannot map into memory", errno);
    }
    // The mapping stays valid after the descriptor is closed, so only the address and size are
    // kept.
    data_ = static_cast<const std::byte*>(mapped);
}

MappedFile::~MappedFile() {
    if (data_ != nullptr) {
        ::munmap(const_cast<std::byte*>(data_), size_);
    }
}

}  // namespace pf
