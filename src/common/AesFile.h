#pragma once

// File operations of the encrypted container (see branding/AesLib/AesLib.h for its layout).
// Files are written whole or not at all: a failure leaves the old destination file as it was.

#include <filesystem>
#include <string>
#include <string_view>

#include "aeslib/AesLib.h"

namespace pf {

// The size of the chunks in which container files are read and written.
inline constexpr std::uint32_t kContainerBufferSize = 262144;

// Encrypts the plain file into a new container file, replacing one that exists, with the
// build's branding pass phrase or the one given. Throws FileError when the source cannot be
// read or the destination cannot be written, std::invalid_argument for a pass phrase longer
// than 128 bytes.
void AesEncryptFile(const std::filesystem::path& plainPath,
                    const std::filesystem::path& containerPath);
void AesEncryptFile(const std::filesystem::path& plainPath,
                    const std::filesystem::path& containerPath, std::string_view passPhrase);

enum class PlainOutput {
    Always,            // a wrong pass phrase leaves an empty file, a failed code the bytes read
    OnlyWhenVerified,  // the plain file is written only when both checks pass
};

// Decrypts the container file into the plain file and returns the verdict of the pass phrase
// and authentication checks (Ok, Damaged, WrongPassPhrase or AuthenticationFailed). Throws
// FileError when a file cannot be read or written, std::invalid_argument for a pass phrase
// longer than 128 bytes.
CipherResult AesDecryptFile(const std::filesystem::path& containerPath,
                            const std::filesystem::path& plainPath);
CipherResult AesDecryptFile(const std::filesystem::path& containerPath,
                            const std::filesystem::path& plainPath, std::string_view passPhrase,
                            PlainOutput output = PlainOutput::Always);

// A container read into memory, for documents that must not be written to disk in the clear.
struct DecryptedContainer {
    CipherResult check = CipherResult::Ok;
    std::string plain;  // empty after a wrong pass phrase; unverified after a failed code
};

DecryptedContainer DecryptContainerFile(const std::filesystem::path& containerPath,
                                        std::string_view passPhrase);

// Encrypts the bytes into a container file, replacing one that exists whole or not at all.
void EncryptToContainerFile(std::string_view plain, const std::filesystem::path& containerPath,
                            std::string_view passPhrase);

}  // namespace pf
