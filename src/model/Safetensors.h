#pragma once

// The safetensors format: an 8-byte little-endian length, a JSON header of that length naming
// each tensor's dtype, shape and byte range, then the tensors' bytes. The reader checks every
// promise the header makes against the file before any tensor is touched.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/MappedFile.h"

namespace pf {

enum class TensorType {
    F64,
    F32,
    F16,
    BF16,
    I64,
    I32,
    I16,
    I8,
    U64,
    U32,
    U16,
    U8,
    Bool,
    F8E4M3,
    F8E5M2
};

std::string_view TensorTypeName(TensorType type);
std::size_t TensorTypeSize(TensorType type);

struct TensorInfo {
    std::string name;
    TensorType type = TensorType::F32;
    std::vector<std::size_t> shape;
    std::span<const std::byte> bytes;  // inside the file's bytes

    std::size_t ElementCount() const;
};

// The tensors a safetensors file's bytes hold, sorted by name. `label` names the file in the
// ModelError thrown for a file that is truncated, damaged or not of this format.
std::vector<TensorInfo> ParseSafetensors(std::span<const std::byte> file, std::string_view label);

// A safetensors file mapped into memory with its parsed header.
class SafetensorsFile {
public:
    explicit SafetensorsFile(const std::filesystem::path& path);

    const std::vector<TensorInfo>& Tensors() const { return tensors_; }
    // The tensor of that name; null when the file has none.
    const TensorInfo* Find(std::string_view name) const;
    const std::filesystem::path& Path() const { return file_.Path(); }

private:
    MappedFile file_;
    std::vector<TensorInfo> tensors_;
};

}  // namespace pf
