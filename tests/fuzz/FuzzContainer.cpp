#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "aeslib/AesLib.h"

namespace pf::fuzz {

namespace {

// Ten lowercase letters, as the build's own pass phrase is: the same strength and layout.
constexpr const char* kPassPhrase = "fuzzingkey";
constexpr std::uint32_t kBufferSize = 4096;  // small, so that inputs span several chunks
constexpr std::size_t kOverhead = 20;        // salt, verification value, code

CipherResult Decrypt(std::string_view container, std::int64_t length, std::string& plain) {
    std::istringstream source{std::string(container)};
    std::ostringstream destination;
    ContainerCipher encryption{kPassPhrase, kBufferSize};
    const CipherResult result = encryption.Decrypt(source, &destination, length);
    plain = std::move(destination).str();
    return result;
}

}  // namespace

int FuzzContainer(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Any bytes as a container, with their own length or with a length that claims a little
    // more or less than the stream holds: never more plain data than there is to read.
    std::string plain;
    const std::int64_t claimed =
        static_cast<std::int64_t>(size) + (size > 0 ? data[0] % 65 : 32) - 32;
    Decrypt(bytes, claimed, plain);
    Require(plain.size() <= size, "never more plain data than the stream holds");
    if (claimed <= static_cast<std::int64_t>(size)) {
        const auto carried = claimed > static_cast<std::int64_t>(kOverhead)
                                 ? static_cast<std::size_t>(claimed) - kOverhead
                                 : std::size_t{0};
        Require(plain.size() <= carried, "a container gives at most its data");
    }

    // The bytes as plain data: they come back exactly, and one changed byte is caught.
    std::istringstream source{std::string(bytes)};
    std::ostringstream written;
    ContainerCipher encryption{kPassPhrase, kBufferSize};
    Require(encryption.Encrypt(source, written) == CipherResult::Ok, "encrypting succeeds");
    std::string container = std::move(written).str();
    Require(container.size() == size + kOverhead, "a container is 20 bytes longer");
    Require(Decrypt(container, static_cast<std::int64_t>(container.size()), plain) ==
                    CipherResult::Ok &&
                plain == bytes,
            "the plain data comes back");
    const std::size_t at = size > 1 ? (data[1] * 257u + data[size - 1]) % container.size() : 0;
    container[at] = static_cast<char>(container[at] ^ 0x20);
    Require(
        Decrypt(container, static_cast<std::int64_t>(container.size()), plain) != CipherResult::Ok,
        "a changed byte fails a check");
    return 0;
}

}  // namespace pf::fuzz
