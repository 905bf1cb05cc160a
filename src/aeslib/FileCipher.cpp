/*
 * Derives keys from a pass phrase and a salt, then encrypts or decrypts bytes in place while an
 * HMAC runs over their encrypted form. Setup has to come first, as it resets the counter, the
 * key-stream position and the HMAC that the later calls go on from; Finish closes the pass.
 * OpenSSL failures are thrown as std::runtime_error, while an unsuitable pass phrase or strength
 * comes back as a code.
 */
#include "aeslib/FileCipher.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace pf {

namespace {

[[noreturn]] void ThrowOpenSslFailure(const char* what) {
    throw std::runtime_error(std::string("The cryptographic library failed: ") + what);
}

// Plain ECB serves because the counter blocks are made here: OpenSSL's own CTR mode counts
// big-endian, which would give a different key stream.
const EVP_CIPHER* AesEcbFor(int strength) {
    switch (strength) {
        case 1:
            return EVP_aes_128_ecb();
        case 2:
            return EVP_aes_192_ecb();
        default:
            return EVP_aes_256_ecb();
    }
}

}  // namespace

// Counts bytes, not characters: 31 give strength 1, 32 to 47 give 2, and 48 or more give 3.
int StrengthForPassPhrase(std::size_t passPhraseLength) {
    if (passPhraseLength < 32) {
        return 1;
    }
    return passPhraseLength < 48 ? 2 : 3;
}

std::size_t KeyLengthForStrength(int strength) {
    return 8 * static_cast<std::size_t>(strength + 1);
}

std::size_t SaltLengthForStrength(int strength) {
    return 4 * static_cast<std::size_t>(strength + 1);
}

struct FileCipherContext::OpenSslState {
    EVP_CIPHER_CTX* aes = nullptr;
    EVP_MAC* hmacAlgorithm = nullptr;
    EVP_MAC_CTX* hmac = nullptr;

    // The free functions accept null, so a state that was only partly filled when the constructor
    // threw is released as well.
    ~OpenSslState() {
        EVP_MAC_CTX_free(hmac);
        EVP_MAC_free(hmacAlgorithm);
        EVP_CIPHER_CTX_free(aes);
    }
};

FileCipherContext::FileCipherContext() : openssl_(std::make_unique<OpenSslState>()) {
    openssl_->aes = EVP_CIPHER_CTX_new();
    openssl_->hmacAlgorithm = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (openssl_->aes == nullptr || openssl_->hmacAlgorithm == nullptr) {
        ThrowOpenSslFailure("cannot create the cipher");
    }
}

FileCipherContext::~FileCipherContext() = default;

int FileCipherContext::Setup(int strength, std::string_view passPhrase, const std::uint8_t* salt,
                             std::array<std::uint8_t, kVerifierLength>& verifier) {
    if (passPhrase.size() > kMaxPassPhraseLength) {
        return kKeySetupPassPhraseTooLong;
    }
    if (strength < 1 || strength > 3) {
        return kKeySetupBadStrength;
    }
    strength_ = strength;
    passPhraseLength_ = passPhrase.size();

    const std::size_t keyLength = KeyLengthForStrength(strength);
    // One derivation gives the AES key, the HMAC key and the verifier, in that order: 34 bytes at
    // strength 1 (16 + 16 + 2), 66 at strength 3.
    std::vector<std::uint8_t> material(2 * keyLength + kVerifierLength);
    if (PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt,
                          static_cast<int>(SaltLengthForStrength(strength)), kPbkdf2Iterations,
                          EVP_sha1(), static_cast<int>(material.size()), material.data()) != 1) {
        ThrowOpenSslFailure("key derivation");
    }
    const std::uint8_t* aesKey = material.data();
    const std::uint8_t* hmacKey = material.data() + keyLength;
    verifier = {material[2 * keyLength], material[2 * keyLength + 1]};

    if (EVP_EncryptInit_ex(openssl_->aes, AesEcbFor(strength), nullptr, aesKey, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(openssl_->aes, 0) != 1) {
        ThrowOpenSslFailure("AES key setup");
    }

    EVP_MAC_CTX_free(openssl_->hmac);
    openssl_->hmac = EVP_MAC_CTX_new(openssl_->hmacAlgorithm);
    char digestName[] = "SHA1";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end()};
    if (openssl_->hmac == nullptr ||
        EVP_MAC_init(openssl_->hmac, hmacKey, keyLength, params) != 1) {
        ThrowOpenSslFailure("HMAC key setup");
    }
    OPENSSL_cleanse(material.data(), material.size());

    counter_.fill(0);
    keyStream_.fill(0);
    // Marks the key stream as used up, so the first byte makes a new block. The counter is raised
    // before use, which numbers that block 1, not 0.
    position_ = 16;
    return kKeySetupOk;
}

void FileCipherContext::NextKeyStreamBlock() {
    // The block number is a 64-bit little-endian integer in the first 8 bytes; the carry stops
    // there, the last 8 bytes stay zero.
    for (std::size_t i = 0; i < 8; ++i) {
        // Goes on to the next byte only on a wrap: after block 255 the bytes FF 00 become 00 01,
        // which is 256.
        if (++counter_[i] != 0) {
            break;
        }
    }
    int written = 0;
    if (EVP_EncryptUpdate(openssl_->aes, keyStream_.data(), &written, counter_.data(),
                          static_cast<int>(counter_.size())) != 1 ||
        written != static_cast<int>(keyStream_.size())) {
        ThrowOpenSslFailure("AES");
    }
    position_ = 0;
}

// The position outlasts the call, so pieces join up: after a first piece of 10 bytes, the next one
// starts with the 6 bytes left in the block.
void FileCipherContext::ApplyKeyStream(std::uint8_t* data, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (position_ == 16) {
            NextKeyStreamBlock();
        }
        data[i] ^= keyStream_[position_++];
    }
}

void FileCipherContext::Authenticate(const std::uint8_t* data, std::size_t length) {
    if (openssl_->hmac == nullptr) {
        ThrowOpenSslFailure("HMAC used before key setup");
    }
    if (length > 0 && EVP_MAC_update(openssl_->hmac, data, length) != 1) {
        ThrowOpenSslFailure("HMAC");
    }
}

// The HMAC covers the encrypted bytes, so it must run after the key stream here and before it in
// Decrypt.
void FileCipherContext::Encrypt(std::uint8_t* data, std::size_t length) {
    ApplyKeyStream(data, length);
    Authenticate(data, length);
}

void FileCipherContext::Decrypt(std::uint8_t* data, std::size_t length) {
    Authenticate(data, length);
    ApplyKeyStream(data, length);
}

// HMAC-SHA1 gives 20 bytes, of which the first 10 are kept. The final call ends the computation,
// so Setup must run before more data.
std::array<std::uint8_t, kAuthCodeLength> FileCipherContext::Finish() {
    if (openssl_->hmac == nullptr) {
        ThrowOpenSslFailure("HMAC used before key setup");
    }
    std::array<std::uint8_t, EVP_MAX_MD_SIZE> full{};
    std::size_t fullLength = 0;
    if (EVP_MAC_final(openssl_->hmac, full.data(), &fullLength, full.size()) != 1 ||
        fullLength < kAuthCodeLength) {
        ThrowOpenSslFailure("HMAC");
    }
    std::array<std::uint8_t, kAuthCodeLength> code{};
    std::copy_n(full.begin(), kAuthCodeLength, code.begin());
    return code;
}

}  // namespace pf
