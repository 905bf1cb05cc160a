/*
 * Gives ParseSafetensors the input twice, first as it is and then behind a length built to match
 * its header. Check accepts either a ModelError that names the file or a tensor list that fits the
 * bytes; another kind of exception passes through it and ends the run.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "model/ModelError.h"
#include "model/Safetensors.h"

namespace pf::fuzz {

namespace {

void Check(std::string_view file) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(file.data()),
                                           file.size());
    try {
        const std::vector<TensorInfo> tensors = ParseSafetensors(bytes, "fuzz.safetensors");
        for (std::size_t i = 0; i < tensors.size(); ++i) {
            const TensorInfo& tensor = tensors[i];
            Require(tensor.bytes.empty() ||
                        (tensor.bytes.data() >= bytes.data() + 8 &&
                         tensor.bytes.data() + tensor.bytes.size() <= bytes.data() + bytes.size()),
                    "a tensor's bytes lie inside the file, after the length");
            // Starting at 1 gives a shape without dimensions one element, while a zero dimension
            // gives none. Shape 2 by 3 with a 4-byte type needs 24 bytes.
            std::size_t elements = 1;
            for (const std::size_t size : tensor.shape) {
                elements *= size;
            }
            Require(elements * TensorTypeSize(tensor.type) == tensor.bytes.size(),
                    "a tensor holds the bytes its shape gives");
            // Strictly less, so a repeated name fails as well as a wrong order.
            Require(i == 0 || tensors[i - 1].name < tensor.name,
                    "tensors are sorted by name, once each");
        }
    } catch (const ModelError& error) {
        Require(std::string_view(error.what()).starts_with("fuzz.safetensors: "),
                "the error names the file");
    }
}

}  // namespace

int FuzzSafetensors(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes);
    // The bytes up to the last '}' as a header with its true length before it, the rest as
    // data: mutations then reach the header's entries without first matching the length.
    const std::size_t close = bytes.rfind('}');
    if (close != std::string_view::npos) {
        std::string file(8, '\0');
        const std::uint64_t length = close + 1;
        // The length goes in lowest byte first: 300 is stored as 0x2C, 0x01 and six zeros.
        for (int i = 0; i < 8; ++i) {
            file[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
        }
        file.append(bytes);
        Check(file);
    }
    return 0;
}

}  // namespace pf::fuzz
