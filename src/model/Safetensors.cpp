/*
 * Reads a safetensors header and turns it into a list of tensors that view the file's bytes
 * without copying them. HeaderReader works from the outside in: the length, the JSON, each
 * tensor's entry, and then the tensors against each other, throwing a ModelError at the first
 * mismatch. SafetensorsFile keeps the mapping and the list together, because the views are valid
 * only while the file stays mapped. The list ends up sorted by name, which Find's binary search
 * relies on.
 */
#include "model/Safetensors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "model/ModelError.h"

namespace pf {

namespace {

struct TypeEntry {
    TensorType type;
    std::string_view name;
    std::size_t size;
};

// The single source for names and element sizes; the lookups in both directions scan it. A new
// TensorType needs an entry here, or its dtype is refused as unknown.
constexpr std::array kTypes{
    TypeEntry{TensorType::F64, "F64", 8},        TypeEntry{TensorType::F32, "F32", 4},
    TypeEntry{TensorType::F16, "F16", 2},        TypeEntry{TensorType::BF16, "BF16", 2},
    TypeEntry{TensorType::I64, "I64", 8},        TypeEntry{TensorType::I32, "I32", 4},
    TypeEntry{TensorType::I16, "I16", 2},        TypeEntry{TensorType::I8, "I8", 1},
    TypeEntry{TensorType::U64, "U64", 8},        TypeEntry{TensorType::U32, "U32", 4},
    TypeEntry{TensorType::U16, "U16", 2},        TypeEntry{TensorType::U8, "U8", 1},
    TypeEntry{TensorType::Bool, "BOOL", 1},      TypeEntry{TensorType::F8E4M3, "F8_E4M3", 1},
    TypeEntry{TensorType::F8E5M2, "F8_E5M2", 1},
};

// A header larger than this is no model's: the format's own tools refuse it too.
constexpr std::uint64_t kMaxHeaderSize = 100u * 1024 * 1024;

// The match is exact, case included: "F32" is found, "f32" is not.
std::optional<TensorType> TypeNamed(std::string_view name) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.name == name) {
            return entry.type;
        }
    }
    return std::nullopt;
}

// Used for one pass over one file. Both the bytes and the label are views, so the caller keeps
// them alive during Read.
class HeaderReader {
public:
    HeaderReader(std::span<const std::byte> file, std::string_view label)
        : file_(file), label_(label) {}

    std::vector<TensorInfo> Read() {
        if (file_.size() < 8) {
            Fail("the file is truncated (" + std::to_string(file_.size()) +
                 " bytes, not even the header's length)");
        }
        std::uint64_t headerSize = 0;
        // Goes from the last byte to the first because the lowest byte is stored first. Bytes 02
        // 01 followed by six zeros give 0x0102, which is 258. Building the number by shifts makes
        // the result independent of the machine's byte order.
        for (int i = 7; i >= 0; --i) {
            headerSize = (headerSize << 8) | std::to_integer<std::uint64_t>(file_[i]);
        }
        // The subtraction cannot wrap, since at least 8 bytes are known to exist. Adding 8 to the
        // header's length instead could overflow for a huge value.
        if (headerSize > file_.size() - 8) {
            Fail("the header's length (" + std::to_string(headerSize) +
                 " bytes) runs past the end of the file (" + std::to_string(file_.size()) +
                 " bytes): the file is truncated or not a safetensors file");
        }
        if (headerSize > kMaxHeaderSize) {
            Fail("the header's length (" + std::to_string(headerSize) +
                 " bytes) is beyond any model's");
        }
        const auto* text = reinterpret_cast<const char*>(file_.data() + 8);
        const nlohmann::json header =
            nlohmann::json::parse(text, text + headerSize, nullptr, /*allow_exceptions=*/false);
        if (header.is_discarded() || !header.is_object()) {
            Fail("the header is not a JSON object: the file is damaged or not a safetensors file");
        }
        // Must be set before any tensor is read: data_offsets count from the end of the header,
        // and ReadTensor checks and slices against this span.
        data_ = file_.subspan(8 + headerSize);

        std::vector<TensorInfo> tensors;
        for (const auto& [name, entry] : header.items()) {
            if (name == "__metadata__") {
                continue;
            }
            tensors.push_back(ReadTensor(name, entry));
        }
        // This sorts the list by address, so the sort by name has to follow it.
        CheckNoOverlap(tensors);
        std::sort(tensors.begin(), tensors.end(),
                  [](const TensorInfo& a, const TensorInfo& b) { return a.name < b.name; });
        return tensors;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ModelError(std::string(label_) + ": " + what);
    }

    // Gives nothing for a negative, fractional or non-numeric value, and for one that size_t
    // cannot hold.
    static std::optional<std::size_t> Count(const nlohmann::json& value) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (number <= std::numeric_limits<std::size_t>::max()) {
                return static_cast<std::size_t>(number);
            }
        }
        return std::nullopt;
    }

    // Checks one header entry completely before its bytes are sliced. For F32 with shape [2, 3]
    // and offsets [0, 24], 6 elements of 4 bytes match the 24 bytes; offsets [0, 20] would be
    // refused.
    TensorInfo ReadTensor(const std::string& name, const nlohmann::json& entry) const {
        const std::string where = "tensor \"" + name + "\"";
        if (!entry.is_object()) {
            Fail(where + " is not described by an object");
        }
        const auto dtype = entry.find("dtype");
        const auto shape = entry.find("shape");
        const auto offsets = entry.find("data_offsets");
        if (dtype == entry.end() || !dtype->is_string()) {
            Fail(where + " has no dtype");
        }
        TensorInfo tensor;
        tensor.name = name;
        const auto type = TypeNamed(dtype->get_ref<const std::string&>());
        if (!type) {
            Fail(where + " has the unknown dtype \"" + dtype->get<std::string>() + "\"");
        }
        tensor.type = *type;
        if (shape == entry.end() || !shape->is_array()) {
            Fail(where + " has no shape");
        }
        // Starting from 1 gives an empty shape one element, which is how a scalar is described.
        std::size_t elements = 1;
        for (const auto& dimension : *shape) {
            const auto size = Count(dimension);
            if (!size) {
                Fail(where + " has a shape that is not a list of sizes");
            }
            // Dividing the limit tests for overflow without causing it. A dimension of zero is
            // skipped to avoid dividing by it; the product then becomes 0 and the byte range must
            // be empty.
            if (*size != 0 && elements > std::numeric_limits<std::size_t>::max() / *size) {
                Fail(where + " has a shape too large for any file");
            }
            elements *= *size;
            tensor.shape.push_back(*size);
        }
        if (offsets == entry.end() || !offsets->is_array() || offsets->size() != 2) {
            Fail(where + " has no data_offsets [begin, end]");
        }
        const auto begin = Count((*offsets)[0]);
        const auto end = Count((*offsets)[1]);
        if (!begin || !end || *begin > *end) {
            Fail(where + " has data_offsets that are not a range [begin, end]");
        }
        if (*end > data_.size()) {
            Fail(where + " ends at byte " + std::to_string(*end) + " of the data, past its end (" +
                 std::to_string(data_.size()) + " bytes): the file is truncated");
        }
        const std::size_t typeSize = TensorTypeSize(tensor.type);
        // The overflow test comes first so that a wrapped product cannot happen to equal the
        // length of the range.
        if (elements > std::numeric_limits<std::size_t>::max() / typeSize ||
            elements * typeSize != *end - *begin) {
            Fail(where + " holds " + std::to_string(*end - *begin) + " bytes, not the " +
                 std::to_string(elements) + " elements of " + std::to_string(typeSize) +
                 " bytes its shape gives");
        }
        tensor.bytes = data_.subspan(*begin, *end - *begin);
        return tensor;
    }

    void CheckNoOverlap(std::vector<TensorInfo>& tensors) const {
        std::sort(tensors.begin(), tensors.end(), [](const TensorInfo& a, const TensorInfo& b) {
            return a.bytes.data() < b.bytes.data();
        });
        // Comparing neighbours is enough: once sorted by start, if each tensor begins no earlier
        // than the previous one ends, no two can overlap. Ranges [0, 24) and [24, 40) pass, [0,
        // 24) and [16, 40) fail. Gaps are accepted.
        for (std::size_t i = 1; i < tensors.size(); ++i) {
            const TensorInfo& before = tensors[i - 1];
            if (tensors[i].bytes.data() < before.bytes.data() + before.bytes.size()) {
                Fail("tensors \"" + before.name + "\" and \"" + tensors[i].name + "\" overlap");
            }
        }
    }

    std::span<const std::byte> file_;
    std::string_view label_;
    std::span<const std::byte> data_;
};

}  // namespace

std::string_view TensorTypeName(TensorType type) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return "?";
}

std::size_t TensorTypeSize(TensorType type) {
    for (const TypeEntry& entry : kTypes) {
        if (entry.type == type) {
            return entry.size;
        }
    }
    // A fallback of 1 keeps the result usable as a divisor, as ReadTensor and ElementCount use it.
    return 1;
}

std::size_t TensorInfo::ElementCount() const {
    // Derived from the byte length, not the shape; for a parsed tensor the two agree because
    // ReadTensor compared them.
    return bytes.size() / TensorTypeSize(type);
}

std::vector<TensorInfo> ParseSafetensors(std::span<const std::byte> file, std::string_view label) {
    return HeaderReader(file, label).Read();
}

// Members are initialized in the order the class declares them, so file_ has to stay declared
// before tensors_: parsing needs the mapped bytes. The temporary label string lasts until
// ParseSafetensors returns.
SafetensorsFile::SafetensorsFile(const std::filesystem::path& path)
    : file_(path), tensors_(ParseSafetensors(file_.Bytes(), path.string())) {}

const TensorInfo* SafetensorsFile::Find(std::string_view name) const {
    const auto found = std::lower_bound(
        tensors_.begin(), tensors_.end(), name,
        [](const TensorInfo& tensor, std::string_view key) { return tensor.name < key; });
    // The search stops at the first name not less than the key, which may be a different, later
    // name, so equality is still tested. The pointer leads into tensors_ and is valid as long as
    // this object.
    return found != tensors_.end() && found->name == name ? &*found : nullptr;
}

}  // namespace pf
