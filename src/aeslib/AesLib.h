#pragma once

// The encrypted container: salt (8, 12 or 16 bytes by strength), 2-byte password
// verification value, the encrypted data (as long as the plain data), 10-byte authentication
// code. No header, no length field, no padding: a container is always salt length + 12 bytes
// longer than its plain data. The strength is not stored; it follows from the pass phrase's
// length, so reader and writer must use the same pass phrase.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "aeslib/FileCipher.h"
#include "aeslib/SaltGenerator.h"

namespace pf {

// The outcome of writing or reading one container, more precise than the boolean results.
enum class CipherResult {
    Ok,
    PassPhraseRefused,     // longer than 128 bytes
    Damaged,               // shorter than a container can be, or ends before its given length
    WrongPassPhrase,       // the verification value differs; nothing was written
    AuthenticationFailed,  // the data was written, but its code does not match
    ReadFailed,
    WriteFailed,
};

// A sentence for a user, e.g. "the authentication code does not match".
std::string_view DescribeCipherResult(CipherResult result);

// Stages reported through OnProgress.
inline constexpr std::uint8_t kProgressDecryptStart = 1;  // count: minus the source's size
inline constexpr std::uint8_t kProgressEncryptRead = 4;   // count: plain bytes read so far
inline constexpr std::uint8_t kProgressDecryptRead = 5;   // count: size of the chunk read

class ContainerCipherBase {
public:
    // bufferSize: the size of the chunks in which data is read and written (at least 1).
    ContainerCipherBase(std::string passPhrase, std::uint32_t bufferSize);
    virtual ~ContainerCipherBase();
    ContainerCipherBase(const ContainerCipherBase&) = delete;
    ContainerCipherBase& operator=(const ContainerCipherBase&) = delete;

    int Strength() const { return strength_; }
    std::size_t SaltLength() const { return SaltLengthForStrength(strength_); }
    std::uint32_t BufferSize() const { return bufferSize_; }

protected:
    std::int32_t strength_;
    FileCipherContext context_;
    std::string passPhrase_;
    std::uint32_t bufferSize_;
    std::unique_ptr<std::uint8_t[]> buffer_;
};

class ContainerCipher : public ContainerCipherBase {
public:
    using ProgressHandler =
        std::function<void(const ContainerCipher& sender, std::uint8_t stage, std::int64_t count)>;

    ContainerCipher(std::string passPhrase, std::uint32_t bufferSize);
    // For tests that need to fix the salts.
    ContainerCipher(std::string passPhrase, std::uint32_t bufferSize,
                    SaltGenerator::EntropySource entropy);
    ~ContainerCipher() override;

    // Reads the source from its position to its end and writes one whole container at the
    // destination's position. True when everything was read and written.
    bool EncryptStream(std::istream& source, std::ostream& destination);

    // Reads one container of `length` bytes from the source's position and writes the plain
    // data to the destination, if there is one (without one it only checks the container).
    // True only when the pass phrase check and the authentication code check both pass. A
    // wrong pass phrase writes nothing; a failed code check has already written the data.
    bool DecryptStream(std::istream& source, std::ostream* destination, std::int64_t length);

    // The same two operations, saying what went wrong.
    CipherResult Encrypt(std::istream& source, std::ostream& destination);
    CipherResult Decrypt(std::istream& source, std::ostream* destination, std::int64_t length);

    ProgressHandler OnProgress;

private:
    void Progress(std::uint8_t stage, std::int64_t count) const;

    SaltGenerator saltGenerator_;
};

}  // namespace pf
