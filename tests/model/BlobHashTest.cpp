/*
 * Pins the digests of known byte strings, whole or added in pieces, and how an ETag's form decides
 * its hash kind.
 */
#include "model/BlobHash.h"

#include <gtest/gtest.h>

namespace pf {
namespace {

TEST(BlobHash, GivesTheHashesTheHubNamesFilesBy) {
    // What `git hash-object` and `sha256sum` print for the same bytes.
    EXPECT_EQ(GitBlobSha1(""), "e69de29bb2d1d6434b8b29ae775ad8c2e48c5391");
    EXPECT_EQ(GitBlobSha1("hello\n"), "ce013625030ba8dba906f756967f9e9ca394464a");
    BlobHasher sha256(BlobHashKind::Sha256, 3);
    sha256.Add("a");
    sha256.Add("bc");
    EXPECT_EQ(sha256.HexDigest(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(BlobHash, TellsAnETagsKindByItsForm) {
    // Starting from the other kind shows that the call writes its answer.
    BlobHashKind kind = BlobHashKind::Sha256;
    EXPECT_TRUE(BlobHashKindOf("150367d8744161cd17b3f6462a14f3a9648752da", kind));
    EXPECT_EQ(kind, BlobHashKind::GitSha1);
    EXPECT_TRUE(BlobHashKindOf(std::string(64, 'a'), kind));
    EXPECT_EQ(kind, BlobHashKind::Sha256);
    // The upper-case and "../" strings both have 40 characters, so length alone is not enough: the
    // digits must be lower-case hex.
    for (const std::string etag : {std::string(), std::string(40, 'A'), std::string(63, 'a'),
                                   std::string("../") + std::string(37, 'a'), std::string("1-2")}) {
        EXPECT_FALSE(BlobHashKindOf(etag, kind)) << etag;
    }
}

}  // namespace
}  // namespace pf
