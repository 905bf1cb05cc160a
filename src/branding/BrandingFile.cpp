#include <stdexcept>

#include "aeslib/BrandingPassPhrase.h"
#include "branding/Branding.h"
#include "common/AesFile.h"
#include "common/FileError.h"
#include "common/TextFile.h"
#include "config/TagDocument.h"

namespace pf {

namespace {

std::filesystem::path BrandingFilePath(const AppFolders& folders) {
    return folders.Find(kBrandingFileName);
}

// A FIFO, a device or a file far larger than any branding document counts as no branding
// file: opening a FIFO would wait for a writer, a device would be read without end, and the
// program starts as designed without one. A folder in its place, or a file that cannot be
// looked at, is read all the same, so that the reason is reported.
bool BrandingFileExists(const AppFolders& folders) {
    const auto path = BrandingFilePath(folders);
    switch (KindOfFile(path)) {
        case FileKind::Missing:
        case FileKind::Special:
            return false;
        case FileKind::Regular:
            return IsReadableRegularFile(path, kMaxDocumentFileSize);
        case FileKind::Folder:
        case FileKind::Unknown:
            return true;
    }
    return true;
}

BrandingFileState StateFor(CipherResult check) {
    switch (check) {
        case CipherResult::Ok:
            return BrandingFileState::Read;
        case CipherResult::WrongPassPhrase:
            return BrandingFileState::WrongPassPhrase;
        case CipherResult::AuthenticationFailed:
            return BrandingFileState::AuthenticationFailed;
        case CipherResult::Damaged:
            return BrandingFileState::Damaged;
        default:
            return BrandingFileState::Unreadable;
    }
}

bool IsTagName(std::string_view tag) {
    if (tag.empty()) {
        return false;
    }
    for (const char c : tag) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            return false;
        }
    }
    return true;
}

}  // namespace

BrandingDocument OpenBrandingFile(const AppFolders& folders) {
    BrandingDocument document;
    if (!BrandingFileExists(folders)) {
        return document;
    }
    const auto path = BrandingFilePath(folders);
    try {
        DecryptedContainer decrypted = DecryptContainerFile(path, BrandingPassPhrase());
        document.state = StateFor(decrypted.check);
        // Read as a text file: lines split at any line break, a NUL byte ends the text.
        document.text = JoinLinesCrLf(SplitLines(decrypted.plain));
        if (decrypted.check != CipherResult::Ok) {
            document.problem = "Branding file \"" + path.string() +
                               "\": " + std::string(DescribeCipherResult(decrypted.check));
        }
    } catch (const std::exception& error) {
        document.state = BrandingFileState::Unreadable;
        document.text.clear();
        document.problem = error.what();
    }
    return document;
}

std::string ReadLastNewsId(const AppFolders& folders) {
    BrandingDocument document = OpenBrandingFile(folders);
    std::string state = std::move(document.text);
    return ExtractTagValue(state, OpeningTag("LastNewsId"), ClosingTag("LastNewsId"));
}

StoreOutcome StoreBrandingValue(const AppFolders& folders, std::string_view tag,
                                std::string_view value) {
    if (!IsTagName(tag)) {
        throw std::invalid_argument("A tag name is made of ASCII letters and digits, not \"" +
                                    std::string(tag) + "\"");
    }
    // Checked before the file is touched: a refused value leaves it as it was.
    CheckTagValue(tag, value, TagValueLines::Single);
    if (!BrandingFileExists(folders)) {
        return StoreOutcome::NoBrandingFile;
    }
    const auto path = BrandingFilePath(folders);
    const DecryptedContainer decrypted = DecryptContainerFile(path, BrandingPassPhrase());
    if (decrypted.check != CipherResult::Ok) {
        // Rewriting it would replace the publisher's values with a file holding only this line.
        return StoreOutcome::NotStored;
    }
    std::vector<std::string> lines = SplitLines(decrypted.plain);
    ReplaceTagLine(lines, OpeningTag(tag), ClosingTag(tag), value);
    // An installed copy's shipped file is the publisher's: the user's copy takes the change.
    EnsureUserFolder(folders);
    EncryptToContainerFile(JoinLinesCrLf(lines), folders.Writable(kBrandingFileName),
                           BrandingPassPhrase());
    return StoreOutcome::Stored;
}

StoreOutcome StoreLastNewsId(const AppFolders& folders, std::string_view newsId) {
    return StoreBrandingValue(folders, "LastNewsId", newsId);
}

StoreOutcome StoreSynFileName(const AppFolders& folders, std::string_view synonymListPath) {
    return StoreBrandingValue(folders, "SynFileName", synonymListPath);
}

}  // namespace pf
