/*
 * Writes and reads encrypted containers in one pass over the streams, in chunks of the size given
 * at construction. Both directions derive the keys from the pass phrase and a salt, which the
 * generator makes for writing and the source supplies for reading. Each chunk is then worked on in
 * place in the object's buffer, and the authentication code ends the pass. Buffer and cipher
 * context are shared state, so one object can handle many containers, but only one at a time.
 */
#include "aeslib/AesLib.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

namespace pf {

namespace {

// Stream errors, whether reported by the state bits or thrown, become a result: the caller
// of a container operation gets a verdict, never half an exception.
std::int64_t ReadInto(std::istream& source, std::uint8_t* buffer, std::size_t wanted) {
    try {
        source.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(wanted));
        // Only badbit counts as an error. A read that meets the end sets eofbit and failbit, yet
        // gcount still gives the bytes that did arrive, so a short count, even 0, means the end of
        // the data.
        if (source.bad()) {
            return -1;
        }
        return static_cast<std::int64_t>(source.gcount());
    } catch (const std::exception&) {
        return -1;
    }
}

bool WriteFrom(std::ostream& destination, const std::uint8_t* bytes, std::size_t count) {
    try {
        destination.write(reinterpret_cast<const char*>(bytes),
                          static_cast<std::streamsize>(count));
        return !destination.fail();
    } catch (const std::exception&) {
        return false;
    }
}

// The size of the whole source, or the fallback when the stream cannot tell it.
std::int64_t SourceSize(std::istream& source, std::int64_t fallback) {
    try {
        if (!source.good()) {
            return fallback;
        }
        const auto here = source.tellg();
        if (here == std::streampos(-1)) {
            return fallback;
        }
        source.seekg(0, std::ios::end);
        const auto end = source.tellg();
        // A failed seek leaves failbit set, and seekg does nothing on a failed stream, so the
        // state is cleared before going back to the caller's position.
        source.clear();
        source.seekg(here);
        if (end == std::streampos(-1) || !source.good()) {
            source.clear();
            return fallback;
        }
        // This is the offset of the end from the start of the stream, not the distance from the
        // current position.
        return static_cast<std::int64_t>(end);
    } catch (const std::exception&) {
        return fallback;
    }
}

}  // namespace

std::string_view DescribeCipherResult(CipherResult result) {
    switch (result) {
        case CipherResult::Ok:
            return "both the pass phrase check and the authentication code check passed";
        case CipherResult::PassPhraseRefused:
            return "the pass phrase is longer than 128 bytes";
        case CipherResult::Damaged:
            return "the container is damaged: it is shorter than its salt, verification value "
                   "and authentication code";
        case CipherResult::WrongPassPhrase:
            return "the pass phrase check failed: the container was written with another pass "
                   "phrase";
        case CipherResult::AuthenticationFailed:
            return "the authentication code check failed: the container is damaged or was "
                   "altered";
        case CipherResult::ReadFailed:
            return "the data could not be read";
        case CipherResult::WriteFailed:
            return "the data could not be written";
    }
    return "unknown result";
}

// The strength must be worked out before the pass phrase is moved from. Members are initialised in
// the order of their declaration, so strength_ has to stay declared ahead of passPhrase_, or the
// length would be read from a moved-from string.
ContainerCipherBase::ContainerCipherBase(std::string passPhrase, std::uint32_t bufferSize)
    : strength_(StrengthForPassPhrase(passPhrase.size())),
      passPhrase_(std::move(passPhrase)),
      bufferSize_(bufferSize) {
    // With a size of 0 neither loop would end: Encrypt stops on a count below the buffer size, and
    // Decrypt would take 0 bytes off the remainder each round.
    if (bufferSize_ == 0) {
        throw std::invalid_argument(
            "The buffer of a container operation must hold at least one byte");
    }
    buffer_ = std::make_unique<std::uint8_t[]>(bufferSize_);
}

ContainerCipherBase::~ContainerCipherBase() {
    OPENSSL_cleanse(passPhrase_.data(), passPhrase_.size());
}

ContainerCipher::ContainerCipher(std::string passPhrase, std::uint32_t bufferSize)
    : ContainerCipherBase(std::move(passPhrase), bufferSize) {}

ContainerCipher::ContainerCipher(std::string passPhrase, std::uint32_t bufferSize,
                                 SaltGenerator::EntropySource entropy)
    : ContainerCipherBase(std::move(passPhrase), bufferSize), saltGenerator_(std::move(entropy)) {}

ContainerCipher::~ContainerCipher() = default;

void ContainerCipher::Progress(std::uint8_t stage, std::int64_t count) const {
    // Calling an empty std::function throws std::bad_function_call, so the test keeps the handler
    // optional.
    if (OnProgress) {
        OnProgress(*this, stage, count);
    }
}

bool ContainerCipher::EncryptStream(std::istream& source, std::ostream& destination) {
    return Encrypt(source, destination) == CipherResult::Ok;
}

bool ContainerCipher::DecryptStream(std::istream& source, std::ostream* destination,
                                    std::int64_t length) {
    return Decrypt(source, destination, length) == CipherResult::Ok;
}

CipherResult ContainerCipher::Encrypt(std::istream& source, std::ostream& destination) {
    const std::size_t saltLength = SaltLength();
    std::array<std::uint8_t, 16> salt{};
    saltGenerator_.Take(salt.data(), saltLength);
    std::array<std::uint8_t, kVerifierLength> verifier{};
    // Setup comes before the first write, so a refused pass phrase leaves the destination
    // untouched.
    if (context_.Setup(strength_, passPhrase_, salt.data(), verifier) != kKeySetupOk) {
        return CipherResult::PassPhraseRefused;
    }
    // ReadInto reports a stream with only failbit set as 0 bytes, so without this test the result
    // would be a valid container of empty data.
    if (!source) {
        return CipherResult::ReadFailed;
    }
    if (!WriteFrom(destination, salt.data(), saltLength) ||
        !WriteFrom(destination, verifier.data(), verifier.size())) {
        return CipherResult::WriteFailed;
    }

    std::int64_t total = 0;
    while (true) {
        const std::int64_t got = ReadInto(source, buffer_.get(), bufferSize_);
        if (got < 0) {
            return CipherResult::ReadFailed;
        }
        total += got;
        Progress(kProgressEncryptRead, total);
        const auto count = static_cast<std::size_t>(got);
        context_.Encrypt(buffer_.get(), count);
        if (!WriteFrom(destination, buffer_.get(), count)) {
            return CipherResult::WriteFailed;
        }
        // A short read marks the end. Data that fills its last chunk exactly takes one more round
        // with 0 bytes: 8192 bytes with a 4096-byte buffer are read as 4096, 4096 and 0, and the
        // handler sees 8192 twice.
        if (count < bufferSize_) {
            break;
        }
    }

    const auto code = context_.Finish();
    if (!WriteFrom(destination, code.data(), code.size())) {
        return CipherResult::WriteFailed;
    }
    try {
        // Buffered bytes may fail only when they are pushed out, so success is decided after the
        // flush.
        destination.flush();
    } catch (const std::exception&) {
        return CipherResult::WriteFailed;
    }
    return destination.fail() ? CipherResult::WriteFailed : CipherResult::Ok;
}

CipherResult ContainerCipher::Decrypt(std::istream& source, std::ostream* destination,
                                      std::int64_t length) {
    Progress(kProgressDecryptStart, -SourceSize(source, length));

    const std::size_t saltLength = SaltLength();
    const auto overhead = static_cast<std::int64_t>(saltLength + kVerifierLength + kAuthCodeLength);
    // The overhead is 20, 24 or 28 bytes by strength. A length equal to it is a container of empty
    // data and is accepted; a negative length ends here too.
    if (length < overhead) {
        return CipherResult::Damaged;
    }
    if (passPhrase_.size() > kMaxPassPhraseLength) {
        return CipherResult::PassPhraseRefused;
    }

    // Reads exactly `wanted` bytes, or says why not: a container never reads past its end.
    auto readExactly = [&](std::uint8_t* into, std::size_t wanted, CipherResult& failure) {
        const std::int64_t got = ReadInto(source, into, wanted);
        if (got < 0) {
            failure = CipherResult::ReadFailed;
            return false;
        }
        if (static_cast<std::size_t>(got) < wanted) {
            failure = CipherResult::Damaged;
            return false;
        }
        return true;
    };

    CipherResult failure = CipherResult::Ok;
    std::array<std::uint8_t, 16> salt{};
    if (!readExactly(salt.data(), saltLength, failure)) {
        return failure;
    }
    std::array<std::uint8_t, kVerifierLength> expected{};
    if (context_.Setup(strength_, passPhrase_, salt.data(), expected) != kKeySetupOk) {
        return CipherResult::PassPhraseRefused;
    }
    std::array<std::uint8_t, kVerifierLength> stored{};
    if (!readExactly(stored.data(), stored.size(), failure)) {
        return failure;
    }
    // Two bytes let about one wrong pass phrase in 65536 through; the authentication code is then
    // what tells, after the output has been written.
    if (stored != expected) {
        return CipherResult::WrongPassPhrase;
    }

    std::int64_t remaining = length - overhead;
    while (remaining > 0) {
        // Never asks for more than is left, so the authentication code is not decrypted as data. A
        // length of 1020 at strength 1 leaves 1000 bytes, which a 512-byte buffer takes as 512 and
        // 488.
        const auto wanted =
            static_cast<std::size_t>(std::min<std::int64_t>(bufferSize_, remaining));
        const std::int64_t got = ReadInto(source, buffer_.get(), wanted);
        if (got < 0) {
            return CipherResult::ReadFailed;
        }
        Progress(kProgressDecryptRead, got);
        const auto count = static_cast<std::size_t>(got);
        context_.Decrypt(buffer_.get(), count);
        if (destination != nullptr && !WriteFrom(*destination, buffer_.get(), count)) {
            return CipherResult::WriteFailed;
        }
        if (count < wanted) {
            return CipherResult::Damaged;  // the source ends before the length it was given
        }
        remaining -= got;
    }

    std::array<std::uint8_t, kAuthCodeLength> storedCode{};
    if (!readExactly(storedCode.data(), storedCode.size(), failure)) {
        return failure;
    }
    if (destination != nullptr) {
        try {
            destination->flush();
        } catch (const std::exception&) {
            return CipherResult::WriteFailed;
        }
        if (destination->fail()) {
            return CipherResult::WriteFailed;
        }
    }
    const auto code = context_.Finish();
    // CRYPTO_memcmp takes the same time wherever the first difference lies, so timing does not
    // tell how much of the code matched.
    if (CRYPTO_memcmp(code.data(), storedCode.data(), code.size()) != 0) {
        return CipherResult::AuthenticationFailed;
    }
    return CipherResult::Ok;
}

}  // namespace pf
