/*
 * Joins the stream-based ContainerCipher to files and memory. Each operation checks the pass
 * phrase, opens the source, runs the cipher over streams and then sorts the outcome: file trouble
 * is thrown, while a verdict on the container is returned. File output passes through
 * AtomicWriterBuffer into an AtomicFileWriter, whose temporary file replaces the target only at
 * Commit. Hence the order after each cipher run that writes a file: rethrow the writer's own
 * error, check the result, commit.
 */
#include "common/AesFile.h"

#include <cerrno>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <streambuf>

#include "aeslib/BrandingPassPhrase.h"
#include "common/AtomicFileWriter.h"
#include "common/FileError.h"
#include "common/TextFile.h"

namespace pf {

namespace {

// An output stream onto an AtomicFileWriter. The writer's FileError is kept, so the caller
// can rethrow it with its file name and reason instead of a bare stream failure.
class AtomicWriterBuffer : public std::streambuf {
public:
    explicit AtomicWriterBuffer(AtomicFileWriter& writer) : writer_(writer) {}

    // To be called after the cipher run and before CheckedOutcome, which knows only that a write
    // failed and would report a general EIO in place of, say, a full disk.
    void RethrowIfFailed() const {
        if (error_) {
            std::rethrow_exception(error_);
        }
    }

protected:
    // An exception must not leave here, since the stream's output functions would swallow it and
    // merely set badbit. It is stored, and the short count of 0 tells the stream that the write
    // failed. After the first failure nothing more reaches the writer.
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (error_) {
            return 0;
        }
        try {
            writer_.Write(std::string_view(bytes, static_cast<std::size_t>(count)));
            return count;
        } catch (...) {
            error_ = std::current_exception();
            return 0;
        }
    }

    // The buffer sets up no put area, so a character written singly arrives here and is passed on
    // at once, leaving nothing to flush. An eof argument carries no byte and counts as success.
    // The byte 0xFF is not mistaken for it: as an int_type it is 255, not eof.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    AtomicFileWriter& writer_;
    // Null until the first failed write.
    std::exception_ptr error_;
};

// Runs before a file is opened, so a refused pass phrase leaves the destination untouched. A
// phrase of exactly the maximum length passes.
void CheckPassPhrase(std::string_view passPhrase) {
    if (passPhrase.size() > kMaxPassPhraseLength) {
        throw std::invalid_argument("The pass phrase is longer than 128 bytes");
    }
}

std::ifstream OpenForReading(const std::filesystem::path& path) {
    // A FIFO would block the open, a device would never end.
    RefuseNonRegularFile(path);
    // The stream itself gives no reason for a failed open, so it is taken from errno. Clearing it
    // first keeps an older error from being reported; EIO stands in when none was set.
    errno = 0;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw FileError::FromErrno(path, "read", errno != 0 ? errno : EIO);
    }
    return stream;
}

std::int64_t SizeOf(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        throw FileError::FromErrno(path, "read", error.value());
    }
    return static_cast<std::int64_t>(size);
}

// Turns the failures that are about the files into errors; returns the verdicts that are
// about the container.
CipherResult CheckedOutcome(CipherResult result, const std::filesystem::path& source,
                            const std::filesystem::path& destination) {
    // The cipher's result carries no system error code, so read and write failures become EIO
    // against the file concerned. Ok and the container verdicts fall to the default and go back to
    // the caller.
    switch (result) {
        case CipherResult::ReadFailed:
            throw FileError::FromErrno(source, "read", EIO);
        case CipherResult::WriteFailed:
            throw FileError::FromErrno(destination, "write", EIO);
        case CipherResult::PassPhraseRefused:
            throw std::invalid_argument("The pass phrase is longer than 128 bytes");
        default:
            return result;
    }
}

// Encrypts the source into a container file written whole or not at all; sourceName is the
// file a read failure is reported against.
void EncryptIntoFile(std::istream& source, const std::filesystem::path& sourceName,
                     const std::filesystem::path& containerPath, std::string_view passPhrase) {
    // The declaration order matters: the buffer refers to the writer and the stream to the buffer,
    // so they must be destroyed in reverse. If something throws before Commit, the writer's
    // destructor deletes the temporary file. As the target is replaced only at the end, the source
    // may even be the same path.
    AtomicFileWriter writer(containerPath);
    AtomicWriterBuffer buffer(writer);
    std::ostream destination(&buffer);
    ContainerCipher encryption{std::string(passPhrase), kContainerBufferSize};
    const CipherResult result = encryption.Encrypt(source, destination);
    buffer.RethrowIfFailed();
    CheckedOutcome(result, sourceName, containerPath);
    writer.Commit();
}

}  // namespace

void AesEncryptFile(const std::filesystem::path& plainPath,
                    const std::filesystem::path& containerPath) {
    AesEncryptFile(plainPath, containerPath, BrandingPassPhrase());
}

void AesEncryptFile(const std::filesystem::path& plainPath,
                    const std::filesystem::path& containerPath, std::string_view passPhrase) {
    CheckPassPhrase(passPhrase);
    std::ifstream source = OpenForReading(plainPath);
    EncryptIntoFile(source, plainPath, containerPath, passPhrase);
}

CipherResult AesDecryptFile(const std::filesystem::path& containerPath,
                            const std::filesystem::path& plainPath) {
    return AesDecryptFile(containerPath, plainPath, BrandingPassPhrase());
}

CipherResult AesDecryptFile(const std::filesystem::path& containerPath,
                            const std::filesystem::path& plainPath, std::string_view passPhrase,
                            PlainOutput output) {
    CheckPassPhrase(passPhrase);
    std::ifstream source = OpenForReading(containerPath);
    // Decrypt is given the container's total size along with the stream.
    const std::int64_t size = SizeOf(containerPath);
    AtomicFileWriter writer(plainPath);
    AtomicWriterBuffer buffer(writer);
    std::ostream destination(&buffer);
    ContainerCipher encryption{std::string(passPhrase), kContainerBufferSize};
    const CipherResult raw = encryption.Decrypt(source, &destination, size);
    buffer.RethrowIfFailed();
    const CipherResult result = CheckedOutcome(raw, containerPath, plainPath);
    // With OnlyWhenVerified and a result such as AuthenticationFailed, Commit is skipped: the
    // writer discards its temporary file and an existing plain file stays as it was. With Always,
    // the same result still replaces it.
    if (output == PlainOutput::Always || result == CipherResult::Ok) {
        writer.Commit();
    }
    return result;
}

DecryptedContainer DecryptContainerFile(const std::filesystem::path& containerPath,
                                        std::string_view passPhrase) {
    CheckPassPhrase(passPhrase);
    std::ifstream source = OpenForReading(containerPath);
    const std::int64_t size = SizeOf(containerPath);
    std::ostringstream destination;
    ContainerCipher encryption{std::string(passPhrase), kContainerBufferSize};
    DecryptedContainer decrypted;
    // Memory has no file name, so the container's path serves for both sides of an error.
    decrypted.check = CheckedOutcome(encryption.Decrypt(source, &destination, size), containerPath,
                                     containerPath);
    // The bytes are handed over whatever the verdict, so a caller has to look at check before
    // using them. Calling str() on the moved stream takes its string rather than copying it.
    decrypted.plain = std::move(destination).str();
    return decrypted;
}

void EncryptToContainerFile(std::string_view plain, const std::filesystem::path& containerPath,
                            std::string_view passPhrase) {
    CheckPassPhrase(passPhrase);
    std::istringstream source{std::string(plain)};
    // The source is in memory, so a read failure too is reported against the container's path.
    EncryptIntoFile(source, containerPath, containerPath, passPhrase);
}

}  // namespace pf
