#pragma once

// The cipher state of one pass over one container: AES in counter mode with a little-endian
// block number, and HMAC-SHA1 over the encrypted bytes. The primitives are OpenSSL's; the
// framing (key split, counter layout, 10-byte code) is ours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace pf {

inline constexpr int kKeySetupOk = 0;
inline constexpr int kKeySetupPassPhraseTooLong = -100;
inline constexpr int kKeySetupBadStrength = -101;

inline constexpr std::size_t kMaxPassPhraseLength = 128;
inline constexpr std::size_t kVerifierLength = 2;
inline constexpr std::size_t kAuthCodeLength = 10;
inline constexpr int kPbkdf2Iterations = 1000;

// Strength 1, 2 or 3 by the pass phrase's length in bytes (AES-128, -192, -256).
int StrengthForPassPhrase(std::size_t passPhraseLength);
std::size_t KeyLengthForStrength(int strength);
std::size_t SaltLengthForStrength(int strength);

class FileCipherContext {
public:
    FileCipherContext();
    ~FileCipherContext();
    FileCipherContext(const FileCipherContext&) = delete;
    FileCipherContext& operator=(const FileCipherContext&) = delete;

    // Derives the keys from the pass phrase and the salt (SaltLengthForStrength bytes), resets
    // the counter and the HMAC, and hands back the 2-byte verification value. Returns
    // kKeySetupOk, kKeySetupPassPhraseTooLong or kKeySetupBadStrength.
    int Setup(int strength, std::string_view passPhrase, const std::uint8_t* salt,
              std::array<std::uint8_t, kVerifierLength>& verifier);

    // Pieces may have any size; the result is the same as for one piece.
    void Encrypt(std::uint8_t* data, std::size_t length);
    void Decrypt(std::uint8_t* data, std::size_t length);

    // The first 10 bytes of the HMAC over everything encrypted or decrypted since Setup.
    std::array<std::uint8_t, kAuthCodeLength> Finish();

private:
    void ApplyKeyStream(std::uint8_t* data, std::size_t length);
    void NextKeyStreamBlock();
    void Authenticate(const std::uint8_t* data, std::size_t length);

    std::array<std::uint8_t, 16> counter_{};
    std::array<std::uint8_t, 16> keyStream_{};
    struct OpenSslState;
    std::unique_ptr<OpenSslState> openssl_;
    std::size_t position_ = 16;  // 16: the next byte needs a new key-stream block
    std::size_t passPhraseLength_ = 0;
    int strength_ = 0;
};

}  // namespace pf
