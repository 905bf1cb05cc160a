/*
 * Checks the encrypted container format through three doors: the file functions, the stream class
 * ContainerCipher and the SaltGenerator below them. A container is laid out as salt, two-byte
 * verification value, encrypted data and ten-byte authentication code, and the offsets used in the
 * tests follow from that order. The file tests work in a temporary folder, while the stream tests
 * use string streams and a buffer that fails on demand. The last two tests leave the library's own
 * encryption out of the comparison: one decrypts an entry made by an archiver, the other
 * recomputes a container with OpenSSL calls.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <streambuf>

#include "aeslib/AesLib.h"
#include "aeslib/BrandingPassPhrase.h"
#include "common/AesFile.h"
#include "common/FileError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using test::ReadBytes;
using test::TempDir;

// Eleven letters: never the build's ten-letter pass phrase, and of the same strength.
constexpr const char* kOtherPassPhrase = "elevenwords";

// The same count and seed give the same bytes in each run, so a failure can be repeated. A count
// of 0 gives an empty string.
std::string RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (auto& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

// An entropy source that always gives the same bytes, so that salts repeat.
SaltGenerator::EntropySource FixedEntropy() {
    // At most 8 bytes are handed out per call, whatever is wanted, and the return value tells the
    // caller how many were filled.
    return [](std::uint8_t* out, std::size_t wanted) {
        const std::size_t count = std::min<std::size_t>(8, wanted);
        std::memset(out, 0x5A, count);
        return count;
    };
}

// EXPECT is used since gtest's ASSERT macros return without a value and so can't stand in a
// function that returns a string. After a failed encryption the caller still gets whatever was
// written.
std::string EncryptInMemory(ContainerCipher& encryption, const std::string& plain) {
    std::istringstream source(plain);
    std::ostringstream destination;
    EXPECT_EQ(encryption.Encrypt(source, destination), CipherResult::Ok);
    return destination.str();
}

// --- file operations with the build's pass phrase -------------------------------------------

TEST(AesFile, RoundTripsAroundTheBufferSizeWithTwentyBytesOfFraming) {
    // The sizes sit on both sides of two borders: the 16-byte AES block and the read buffer. Zero
    // is included because an empty plain file still gives a whole container of 20 bytes.
    const std::size_t sizes[] = {0,
                                 1,
                                 15,
                                 16,
                                 17,
                                 kContainerBufferSize - 1,
                                 kContainerBufferSize,
                                 kContainerBufferSize + 1,
                                 2 * kContainerBufferSize};
    TempDir dir;
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        const std::string plain = RandomBytes(size, static_cast<std::uint32_t>(size));
        const auto plainPath = dir.Write("plain.bin", plain);
        AesEncryptFile(plainPath, dir / "box.dat");
        const std::string container = ReadBytes(dir / "box.dat");
        // With the build's ten-letter pass phrase the framing is 8 bytes of salt, 2 of
        // verification value and 10 of code. The data itself is not padded, so 17 plain bytes give
        // 37.
        ASSERT_EQ(container.size(), size + 20);

        EXPECT_EQ(AesDecryptFile(dir / "box.dat", dir / "back.bin"), CipherResult::Ok);
        // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data.
        EXPECT_TRUE(ReadBytes(dir / "back.bin") == plain);
    }
}

TEST(AesFile, DefaultPassPhraseIsTheBuildSetting) {
    TempDir dir;
    AesEncryptFile(dir.Write("plain.txt", "Parafold"), dir / "box.dat");
    const auto decrypted = DecryptContainerFile(dir / "box.dat", BrandingPassPhrase());
    EXPECT_EQ(decrypted.check, CipherResult::Ok);
    EXPECT_EQ(decrypted.plain, "Parafold");
    EXPECT_EQ(DecryptContainerFile(dir / "box.dat", kOtherPassPhrase).check,
              CipherResult::WrongPassPhrase);
}

TEST(AesFile, SamePlainFileTwiceGivesDifferentContainersThatBothDecrypt) {
    TempDir dir;
    const auto plainPath = dir.Write("plain.txt", "same text, new salt");
    AesEncryptFile(plainPath, dir / "one.dat");
    AesEncryptFile(plainPath, dir / "two.dat");
    const std::string one = ReadBytes(dir / "one.dat");
    const std::string two = ReadBytes(dir / "two.dat");
    // The first 8 bytes are the salt. As the keys are derived from it, a new salt also changes the
    // encrypted data and the code.
    EXPECT_NE(one.substr(0, 8), two.substr(0, 8));
    EXPECT_NE(one, two);
    EXPECT_EQ(DecryptContainerFile(dir / "one.dat", BrandingPassPhrase()).plain,
              "same text, new salt");
    EXPECT_EQ(DecryptContainerFile(dir / "two.dat", BrandingPassPhrase()).plain,
              "same text, new salt");
}

TEST(AesFile, ChangedDataByteChangesExactlyThatOutputByteAndFailsTheCode) {
    TempDir dir;
    const std::string plain = RandomBytes(1000, 7);
    AesEncryptFile(dir.Write("plain.bin", plain), dir / "box.dat");
    std::string container = ReadBytes(dir / "box.dat");
    const std::size_t changed = 500;
    // Skipping the 8-byte salt and the 2-byte value puts plain byte 500 at container index 510.
    // The data is XORed with a key stream, so flipping one bit here flips the same bit of the same
    // plain byte and no other.
    container[8 + 2 + changed] ^= 0x01;
    dir.Write("box.dat", container);

    // Without a PlainOutput argument the decrypted bytes are written even though the code does not
    // match, which is what lets the loop below compare them.
    EXPECT_EQ(AesDecryptFile(dir / "box.dat", dir / "out.bin"), CipherResult::AuthenticationFailed);
    const std::string out = ReadBytes(dir / "out.bin");
    ASSERT_EQ(out.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (i == changed) {
            EXPECT_EQ(out[i], static_cast<char>(plain[i] ^ 0x01));
        } else {
            ASSERT_EQ(out[i], plain[i]) << "at " << i;
        }
    }
}

TEST(AesFile, TamperedOrWrongContainersGetTheirVerdict) {
    TempDir dir;
    const std::string plain = "<%%ApplicationName%%>Example Writer<%%/ApplicationName%%>\r\n";
    AesEncryptFile(dir.Write("plain.txt", plain), dir / "good.dat");
    const std::string good = ReadBytes(dir / "good.dat");
    const std::size_t codeStart = good.size() - 10;

    // Below 20 bytes there is no room for the framing, hence Damaged. At exactly 20 the salt and
    // value still fit together, but the next ten bytes are taken as the code and do not belong to
    // empty data. Cutting or appending a byte shifts where the code is taken from, so these cases
    // also pass the value check and fail the code.
    const struct {
        const char* what;
        std::string container;
        CipherResult expected;
    } cases[] = {
        {"empty file", "", CipherResult::Damaged},
        {"one byte short of salt, value and code", good.substr(0, 19), CipherResult::Damaged},
        {"salt, value and code only", good.substr(0, 20), CipherResult::AuthenticationFailed},
        {"last byte cut off", good.substr(0, good.size() - 1), CipherResult::AuthenticationFailed},
        {"verification value changed",
         [&] {
             std::string c = good;
             // Index 8 is the first byte of the verification value, right after the salt. It is
             // compared before the code, so the verdict is a wrong pass phrase although the phrase
             // is right.
             c[8] ^= 0x40;
             return c;
         }(),
         CipherResult::WrongPassPhrase},
        {"code changed",
         [&] {
             std::string c = good;
             c[codeStart + 9] ^= 0x01;
             return c;
         }(),
         CipherResult::AuthenticationFailed},
        {"a byte appended", good + "x", CipherResult::AuthenticationFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("bad.dat", c.container);
        // The in-memory and the file-to-file function must agree on the verdict for the same
        // bytes.
        EXPECT_EQ(DecryptContainerFile(dir / "bad.dat", BrandingPassPhrase()).check, c.expected);
        EXPECT_EQ(AesDecryptFile(dir / "bad.dat", dir / "out.txt"), c.expected);
    }
}

TEST(AesFile, WrongPassPhraseWritesAnEmptyFileOrLeavesTheOldOne) {
    TempDir dir;
    AesEncryptFile(dir.Write("plain.txt", "secret ids"), dir / "box.dat", "qwertyuiop");

    EXPECT_EQ(AesDecryptFile(dir / "box.dat", dir / "out.txt", "asdfghjklz"),
              CipherResult::WrongPassPhrase);
    // By default the destination is created or emptied even when the pass phrase is wrong; a
    // caller who wants to keep an existing file has to ask for OnlyWhenVerified.
    EXPECT_EQ(ReadBytes(dir / "out.txt"), "");

    dir.Write("kept.txt", "earlier work");
    EXPECT_EQ(AesDecryptFile(dir / "box.dat", dir / "kept.txt", "asdfghjklz",
                             PlainOutput::OnlyWhenVerified),
              CipherResult::WrongPassPhrase);
    EXPECT_EQ(ReadBytes(dir / "kept.txt"), "earlier work");

    // The same mode does replace the old file once both value and code have matched.
    EXPECT_EQ(AesDecryptFile(dir / "box.dat", dir / "kept.txt", "qwertyuiop",
                             PlainOutput::OnlyWhenVerified),
              CipherResult::Ok);
    EXPECT_EQ(ReadBytes(dir / "kept.txt"), "secret ids");
}

TEST(AesFile, StrengthFollowsThePassPhraseLength) {
    // The pass phrase length in bytes picks the strength: up to 31 gives an 8-byte salt, 32 to 47
    // gives 12, and from 48 on 16. The rows sit on each side of the two steps, and on the limits 0
    // and 128, which are both accepted.
    const struct {
        std::size_t length;
        std::size_t saltLength;
    } cases[] = {{0, 8}, {10, 8}, {31, 8}, {32, 12}, {40, 12}, {47, 12}, {48, 16}, {128, 16}};
    TempDir dir;
    const std::string plain = RandomBytes(100, 3);
    const auto plainPath = dir.Write("plain.bin", plain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string passPhrase(c.length, 'p');
        AesEncryptFile(plainPath, dir / "box.dat", passPhrase);
        // The 12 is the part that does not grow with strength: 2 bytes of value and 10 of code. A
        // 40-byte phrase thus gives 100 + 12 + 12 = 124 bytes.
        EXPECT_EQ(ReadBytes(dir / "box.dat").size(), plain.size() + c.saltLength + 12);
        const auto decrypted = DecryptContainerFile(dir / "box.dat", passPhrase);
        EXPECT_EQ(decrypted.check, CipherResult::Ok);
        EXPECT_TRUE(decrypted.plain == plain);
    }
}

TEST(AesFile, RefusesPassPhrasesLongerThan128Bytes) {
    TempDir dir;
    const auto plainPath = dir.Write("plain.txt", "x");
    const std::string tooLong(129, 'p');
    // The refusal must come before the destination is created, or a useless box.dat would be left
    // behind.
    EXPECT_THROW(AesEncryptFile(plainPath, dir / "box.dat", tooLong), std::invalid_argument);
    EXPECT_FALSE(std::filesystem::exists(dir / "box.dat"));

    // The stream class takes the overlong phrase in its constructor without throwing and reports
    // it only when used, as false and with nothing written.
    ContainerCipher encryption(tooLong, 16);
    std::istringstream source("x");
    std::ostringstream destination;
    EXPECT_FALSE(encryption.EncryptStream(source, destination));
    EXPECT_EQ(destination.str(), "");
}

TEST(AesFile, FileFailuresNameTheFileAndKeepTheOldContainer) {
    TempDir dir;
    dir.Write("box.dat", "old container");
    try {
        // A missing source must be noticed before the destination is touched, since box.dat
        // already holds a container that would otherwise be lost.
        AesEncryptFile(dir / "missing.txt", dir / "box.dat");
        FAIL() << "no error for a missing source";
    } catch (const FileError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos);
    }
    EXPECT_EQ(ReadBytes(dir / "box.dat"), "old container");

    const auto plainPath = dir.Write("plain.txt", "x");
    EXPECT_THROW(AesEncryptFile(plainPath, dir / "no-such-folder" / "box.dat"), FileError);
    EXPECT_THROW(AesDecryptFile(dir / "no.dat", dir / "out.txt"), FileError);
    // A folder given as the container is an error too, not an empty or damaged container.
    EXPECT_THROW(DecryptContainerFile(dir.path(), BrandingPassPhrase()), FileError);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST(AesFile, FifosAndDevicesAreRefusedBeforeTheyAreOpened) {
    // Opening a FIFO without a writer would block, /dev/zero would never end; the test program
    // has a CTest time-out should either be opened again.
    TempDir dir;
    // A FIFO and a device both exist and could be opened, so a test for existence alone would let
    // them through.
    ASSERT_EQ(::mkfifo((dir / "fifo.dat").c_str(), 0600), 0);
    dir.Write("box.dat", "old container");
    for (const std::filesystem::path source :
         {dir / "fifo.dat", std::filesystem::path("/dev/zero")}) {
        // The lambdas hold source and dir by reference, so they have to run inside this loop,
        // while source is alive. Each of the three operations that read a file is tried on each
        // source.
        for (const auto& operation : std::initializer_list<std::function<void()>>{
                 [&] { AesDecryptFile(source, dir / "out.txt"); },
                 [&] { DecryptContainerFile(source, BrandingPassPhrase()); },
                 [&] { AesEncryptFile(source, dir / "box.dat"); },
             }) {
            try {
                operation();
                // ADD_FAILURE records the failure and goes on, so the remaining operations are
                // still tried; FAIL would leave the test here.
                ADD_FAILURE() << "read " << source;
            } catch (const FileError& error) {
                EXPECT_NE(std::string(error.what())
                              .find(source.string() + "\": it is not a regular file"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    EXPECT_EQ(ReadBytes(dir / "box.dat"), "old container");
}

// --- the stream classes ------------------------------------------------------------------------

TEST(ContainerCipher, PieceSizeDoesNotChangeTheContainer) {
    const std::string plain = RandomBytes(1000, 11);
    // Fixed entropy gives each new object the same salt, and only then can whole containers be
    // compared byte for byte.
    ContainerCipher reference("kqzvmtrwpa", kContainerBufferSize, FixedEntropy());
    const std::string expected = EncryptInMemory(reference, plain);
    // Sizes such as 7 and 17 end pieces in the middle of an AES block, so the position in the key
    // stream has to carry over from one piece to the next. 999, 1000 and 1001 lie around the
    // length of the plain text, where the last piece is one byte, empty or short.
    for (const std::uint32_t bufferSize : {1u, 7u, 16u, 17u, 999u, 1000u, 1001u}) {
        SCOPED_TRACE(bufferSize);
        ContainerCipher encryption("kqzvmtrwpa", bufferSize, FixedEntropy());
        EXPECT_TRUE(EncryptInMemory(encryption, plain) == expected);

        // Decryption needs no fixed entropy because the salt is read from the container.
        ContainerCipher decryption("kqzvmtrwpa", bufferSize);
        std::istringstream source(expected);
        std::ostringstream destination;
        EXPECT_TRUE(decryption.DecryptStream(source, &destination,
                                             static_cast<std::int64_t>(expected.size())));
        EXPECT_TRUE(destination.str() == plain);
    }
}

TEST(ContainerCipher, OneObjectGivesEachContainerItsOwnSalt) {
    ContainerCipher encryption("kqzvmtrwpa", 64);
    const std::string first = EncryptInMemory(encryption, "abc");
    const std::string second = EncryptInMemory(encryption, "abc");
    EXPECT_NE(first.substr(0, 8), second.substr(0, 8));
}

TEST(ContainerCipher, ReadsOneContainerAndNotAByteMore) {
    ContainerCipher encryption("kqzvmtrwpa", 5);
    const std::string first = EncryptInMemory(encryption, "first document");
    const std::string second = EncryptInMemory(encryption, "second");
    std::istringstream source(first + second);

    std::ostringstream out;
    // The length argument is the only thing that marks the end of the first container, as the
    // format stores no length of its own. Here it is 14 + 20 = 34.
    ASSERT_TRUE(encryption.DecryptStream(source, &out, static_cast<std::int64_t>(first.size())));
    EXPECT_EQ(out.str(), "first document");
    // The position must stand right behind the first code, or the next call would take its salt
    // from the wrong place. tellg would give -1 if the stream had been left in a failed state.
    EXPECT_EQ(static_cast<std::size_t>(source.tellg()), first.size());

    std::ostringstream out2;
    ASSERT_TRUE(encryption.DecryptStream(source, &out2, static_cast<std::int64_t>(second.size())));
    EXPECT_EQ(out2.str(), "second");
}

TEST(ContainerCipher, LengthBeyondTheSourceIsDamagedNotAnOverread) {
    ContainerCipher encryption("kqzvmtrwpa", 4);
    const std::string container = EncryptInMemory(encryption, "0123456789");
    // The container has 30 bytes, so the claimed lengths are 31, 40 and 1000030. The source ends
    // early in each case, and that has to come out as Damaged rather than as a failed code.
    for (const std::int64_t extra : {1, 10, 1000000}) {
        std::istringstream source(container);
        std::ostringstream out;
        EXPECT_EQ(
            encryption.Decrypt(source, &out, static_cast<std::int64_t>(container.size()) + extra),
            CipherResult::Damaged);
    }
}

TEST(ContainerCipher, CheckingWithoutADestinationWritesNothing) {
    ContainerCipher encryption("kqzvmtrwpa", 64);
    std::string container = EncryptInMemory(encryption, "check me");
    std::istringstream source(container);
    EXPECT_TRUE(
        encryption.DecryptStream(source, nullptr, static_cast<std::int64_t>(container.size())));

    // Index 12 is the third byte of encrypted data, so the verification value still matches and
    // only the code can reveal the change. That proves the code is checked without a destination
    // too.
    container[12] ^= 0x20;
    std::istringstream tampered(container);
    EXPECT_FALSE(
        encryption.DecryptStream(tampered, nullptr, static_cast<std::int64_t>(container.size())));
}

TEST(ContainerCipher, ReportsProgressByStage) {
    std::vector<std::pair<int, std::int64_t>> seen;
    ContainerCipher encryption("kqzvmtrwpa", 4);
    encryption.OnProgress = [&](const ContainerCipher& sender, std::uint8_t stage,
                                std::int64_t count) {
        EXPECT_EQ(&sender, &encryption);
        seen.emplace_back(stage, count);
    };
    const std::string tenBytes = EncryptInMemory(encryption, "0123456789");
    // While encrypting, stage 4 reports the running total of plain bytes: a buffer of 4 takes ten
    // bytes as 4, 4 and 2, giving 4, 8 and 10.
    EXPECT_EQ(seen, (decltype(seen){{4, 4}, {4, 8}, {4, 10}}));

    seen.clear();
    EncryptInMemory(encryption, "01234567");  // a multiple of the buffer ends with an empty read
    EXPECT_EQ(seen, (decltype(seen){{4, 4}, {4, 8}, {4, 8}}));

    seen.clear();
    std::istringstream source(tenBytes);
    std::ostringstream out;
    ASSERT_TRUE(encryption.DecryptStream(source, &out, static_cast<std::int64_t>(tenBytes.size())));
    // Decryption counts differently. Stage 1 comes first with the container length as a negative
    // number, 10 + 20 = 30, and stage 5 then gives the size of each piece and not the total.
    EXPECT_EQ(seen, (decltype(seen){{1, -30}, {5, 4}, {5, 4}, {5, 2}}));
}

// A stream buffer that accepts `limit` bytes and then fails, by a short count or by throwing.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::size_t limit, bool throws) : limit_(limit), throws_(throws) {}

protected:
    // A write that would pass the limit is refused whole and not counted, so no partial write
    // takes place.
    std::streamsize xsputn(const char*, std::streamsize count) override {
        if (written_ + static_cast<std::size_t>(count) > limit_) {
            if (throws_) {
                throw std::runtime_error("disk full");
            }
            return 0;
        }
        written_ += static_cast<std::size_t>(count);
        return count;
    }
    // Single characters go through xsputn as well, so they count against the same limit and fail
    // in the same way.
    int_type overflow(int_type c) override {
        char byte = static_cast<char>(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }
    // Reading uses the same counter as writing, so one object should serve one direction only. The
    // get area holds a single byte, which brings each further read back here until the limit is
    // reached.
    int_type underflow() override {
        if (written_ >= limit_) {
            if (throws_) {
                throw std::runtime_error("read error");
            }
            return traits_type::eof();
        }
        ++written_;
        byte_ = 'r';
        setg(&byte_, &byte_, &byte_ + 1);
        return traits_type::to_int_type(byte_);
    }

private:
    std::size_t limit_;
    bool throws_;
    std::size_t written_ = 0;
    char byte_ = 0;
};

TEST(ContainerCipher, StreamFailuresBecomeFalse) {
    const std::string plain = RandomBytes(100, 5);
    for (const bool throws : {false, true}) {
        // The 120-byte container has borders at 8, 10 and 110, and the limits aim at its parts: 0
        // stops the salt, 9 the value, 10 the first data, 50 a later piece and 110 the code. The
        // standard stream functions catch what the buffer throws and set badbit, so both kinds of
        // failure must give the same result.
        for (const std::size_t limit : {0u, 9u, 10u, 50u, 110u}) {
            SCOPED_TRACE(testing::Message() << "throws " << throws << " limit " << limit);
            ContainerCipher encryption("kqzvmtrwpa", 16);
            std::istringstream source(plain);
            FailingBuffer failing(limit, throws);
            std::ostream destination(&failing);
            EXPECT_EQ(encryption.Encrypt(source, destination), CipherResult::WriteFailed);
        }
    }

    ContainerCipher encryption("kqzvmtrwpa", 16);
    // The source yields 40 bytes and then throws. This must not be taken for a normal end of
    // input, or a container of the first 40 bytes would pass as complete.
    FailingBuffer failingSource(40, true);
    std::istream source(&failingSource);
    std::ostringstream destination;
    EXPECT_EQ(encryption.Encrypt(source, destination), CipherResult::ReadFailed);
    EXPECT_FALSE(encryption.EncryptStream(source, destination));

    // The object that has just failed is used again and must produce a good container.
    const std::string container = EncryptInMemory(encryption, plain);
    std::istringstream containerSource(container);
    // Twenty bytes have room for one piece of 16 but not for the second, so writing fails partway
    // through the data.
    FailingBuffer failingOut(20, false);
    std::ostream out(&failingOut);
    EXPECT_EQ(
        encryption.Decrypt(containerSource, &out, static_cast<std::int64_t>(container.size())),
        CipherResult::WriteFailed);
}

TEST(SaltGenerator, MixRunsTheSha1BlockFunctionFromTheChainBefore) {
    // Chaining value: SHA-1's initial value as little-endian words in the last slice; message:
    // the padded one-block message "abc". The first slice must then hold SHA-1("abc").
    SaltGenerator::Buffer buffer{};
    // Each word is stored lowest byte first: 0x67452301 becomes 01 23 45 67 at 240 to 243. The
    // last slice begins at 240 and is 20 bytes long; the first slice chains from it because the
    // buffer is treated as a ring.
    const std::uint32_t initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    for (int word = 0; word < 5; ++word) {
        for (int i = 0; i < 4; ++i) {
            buffer[240 + 4 * word + i] = static_cast<std::uint8_t>(initial[word] >> (8 * i));
        }
    }
    // The byte 0x80 ends the message, as SHA-1 padding demands. The length field is big-endian and
    // fills bytes 56 to 63, so the 24 bits of three letters fit in its last byte.
    buffer[0] = 'a', buffer[1] = 'b', buffer[2] = 'c', buffer[3] = 0x80;
    buffer[63] = 24;  // message length in bits
    SaltGenerator::Mix(buffer);

    const std::uint32_t expected[5] = {0xA9993E36, 0x4706816A, 0xBA3E2571, 0x7850C26C, 0x9CD0D89D};
    for (int word = 0; word < 5; ++word) {
        std::uint32_t got = 0;
        for (int i = 0; i < 4; ++i) {
            got |= static_cast<std::uint32_t>(buffer[4 * word + i]) << (8 * i);
        }
        EXPECT_EQ(got, expected[word]) << "word " << word;
    }
}

TEST(SaltGenerator, SameEntropyGivesSameSaltsAndTheOutputRunsOn) {
    SaltGenerator one(FixedEntropy());
    SaltGenerator two(FixedEntropy());
    std::vector<std::uint8_t> a(600), b(600);
    one.Take(a.data(), a.size());  // more than one output buffer: forces an update
    two.Take(b.data(), b.size());
    EXPECT_EQ(a, b);
    // The first two stretches of 260 bytes must differ; equal ones would mean that the same buffer
    // was given out twice.
    EXPECT_FALSE(std::equal(a.begin(), a.begin() + 260, a.begin() + 260));
}

// --- independent implementations -------------------------------------------------------------

struct ZipEntry {
    std::string data;  // the entry's data as stored: salt, value, encrypted data, code
    int strength = 0;
};

// The cast to uint8_t comes first because char may be signed, and a byte such as 0xFF would
// otherwise fill the upper bits with ones. At most 4 bytes fit in the result.
std::uint32_t Le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// Cuts the first entry's data out of a ZIP archive through its local header.
ZipEntry FirstZipEntry(const std::string& archive) {
    ZipEntry entry;
    EXPECT_EQ(Le(archive, 0, 4), 0x04034B50u);
    EXPECT_EQ(Le(archive, 8, 2), 99u);  // the method of AES-encrypted entries
    const std::uint32_t compressedSize = Le(archive, 18, 4);
    const std::uint32_t nameLength = Le(archive, 26, 2);
    const std::uint32_t extraLength = Le(archive, 28, 2);
    // The fixed part of a local header is 30 bytes; name, extra field and data follow in that
    // order.
    const std::size_t extraStart = 30 + nameLength;
    // The extra field is a chain of records, each with a two-byte id, a two-byte size and that
    // many bytes. Strength is at offset 8, behind this header, a two-byte version and a two-byte
    // vendor id. With a size of 7 the next record starts 11 bytes on. If no AES record turns up,
    // strength stays 0 and the caller's check fails.
    for (std::size_t at = extraStart; at + 4 <= extraStart + extraLength;) {
        const std::uint32_t id = Le(archive, at, 2);
        const std::uint32_t size = Le(archive, at + 2, 2);
        if (id == 0x9901) {
            entry.strength = static_cast<int>(Le(archive, at + 8, 1));
            EXPECT_EQ(Le(archive, at + 9, 2), 0u);  // stored, not compressed
        }
        at += 4 + size;
    }
    entry.data = archive.substr(extraStart + extraLength, compressedSize);
    return entry;
}

TEST(IndependentCheck, EntryWrittenByAnArchiverDecrypts) {
    const auto folder = test::TestDataFolder() / "branding";
    const ZipEntry entry = FirstZipEntry(ReadBytes(folder / "independent-aes128.zip"));
    ASSERT_EQ(entry.strength, 1);
    const std::string plain = ReadBytes(folder / "independent-plain.txt");
    // Salt, value and code are part of the entry's compressed size, so the stored data is a
    // complete container and can be decrypted as it is.
    ASSERT_EQ(entry.data.size(), plain.size() + 20);

    TempDir dir;
    dir.Write("entry.dat", entry.data);
    EXPECT_EQ(AesDecryptFile(dir / "entry.dat", dir / "plain.txt", "zipfixture"), CipherResult::Ok);
    EXPECT_TRUE(ReadBytes(dir / "plain.txt") == plain);
    EXPECT_EQ(AesDecryptFile(dir / "entry.dat", dir / "plain.txt", "zipfixturf"),
              CipherResult::WrongPassPhrase);
}

// Recomputes a container written by AesEncryptFile with one-shot library calls: the keys by
// PBKDF2, the whole key stream as AES-ECB of the little-endian counter blocks, the code by
// HMAC-SHA1 over the encrypted data.
TEST(IndependentCheck, ContainerMatchesTheKeyStreamAndCodeComputedDirectly) {
    TempDir dir;
    const std::string passPhrase = "kqzvmtrwpa";
    const std::string plain = RandomBytes(5000, 21);
    AesEncryptFile(dir.Write("plain.bin", plain), dir / "box.dat", passPhrase);
    const std::string container = ReadBytes(dir / "box.dat");
    ASSERT_EQ(container.size(), plain.size() + 20);
    const auto* salt = reinterpret_cast<const unsigned char*>(container.data());

    // The 34 derived bytes are used in order: 16 for the AES key, 16 for the HMAC key and 2 for
    // the verification value.
    unsigned char material[34];
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(passPhrase.data(), static_cast<int>(passPhrase.size()), salt, 8,
                                1000, EVP_sha1(), sizeof material, material),
              1);
    EXPECT_EQ(static_cast<unsigned char>(container[8]), material[32]);
    EXPECT_EQ(static_cast<unsigned char>(container[9]), material[33]);

    // Rounded up, 5000 bytes need 313 blocks, or 5008 bytes of key stream, of which the last 8 go
    // unused.
    const std::size_t blocks = (plain.size() + 15) / 16;
    std::vector<unsigned char> counters(blocks * 16, 0), keyStream(blocks * 16 + 16);
    for (std::size_t block = 0; block < blocks; ++block) {
        // Counting starts at 1, not 0. The number fills the low 8 bytes of its block, lowest byte
        // first, and the upper 8 stay zero.
        const std::uint64_t number = block + 1;
        for (int i = 0; i < 8; ++i) {
            counters[block * 16 + i] = static_cast<unsigned char>(number >> (8 * i));
        }
    }
    EVP_CIPHER_CTX* aes = EVP_CIPHER_CTX_new();
    int produced = 0;
    ASSERT_EQ(EVP_EncryptInit_ex(aes, EVP_aes_128_ecb(), nullptr, material, nullptr), 1);
    // The counters are whole blocks already, and without padding the output is exactly as long as
    // the input.
    EVP_CIPHER_CTX_set_padding(aes, 0);
    ASSERT_EQ(EVP_EncryptUpdate(aes, keyStream.data(), &produced, counters.data(),
                                static_cast<int>(counters.size())),
              1);
    EVP_CIPHER_CTX_free(aes);

    const std::string encrypted = container.substr(10, plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_EQ(static_cast<unsigned char>(encrypted[i]),
                  static_cast<unsigned char>(plain[i]) ^ keyStream[i])
            << "at " << i;
    }

    unsigned char code[20];
    unsigned int codeLength = 0;
    HMAC(EVP_sha1(), material + 16, 16, reinterpret_cast<const unsigned char*>(encrypted.data()),
         encrypted.size(), code, &codeLength);
    // HMAC-SHA1 yields 20 bytes, and the container keeps just the first 10. The code covers the
    // encrypted bytes, not the plain ones, and leaves out salt and value.
    EXPECT_EQ(container.substr(container.size() - 10),
              std::string(reinterpret_cast<const char*>(code), 10));
}

}  // namespace
}  // namespace pf
