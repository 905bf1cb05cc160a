#pragma once

// Text files that begin with a byte-order mark: UTF-8 (EF BB BF), UTF-16 little-endian (FF FE)
// or UTF-16 big-endian (FE FF). The program keeps every text as 8-bit bytes (see Encoding.h),
// so such a file is read as its text in UTF-8 without the mark, and what the program writes
// from it goes back in the file's own form: the mark, then the text in the file's encoding. A
// file without a mark is its bytes, read and written exactly as they are.

#include <memory>
#include <string>
#include <string_view>

#include "common/LargeTables.h"

namespace pf {

enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be };

// The mark the bytes begin with. A UTF-16 mark counts only before whole units of which at least
// one holds a zero byte, as any UTF-16 text with a blank or a line break does: bytes FF FE are
// also the letters "ÿþ" of a Windows-1252 text, which never holds a zero byte.
ByteOrderMark MarkOf(std::string_view bytes);

// Replaces a file's bytes with its text: without the mark, UTF-16 converted to UTF-8 (a unit
// that is no character, such as half a surrogate pair, becomes U+FFFD).
// Returns the mark; bytes without one are left as they are.
ByteOrderMark TakeByteOrderMark(std::string& bytes);
ByteOrderMark TakeByteOrderMark(LargeString& bytes);

// UTF-8 text as a file of the mark holds it, the mark first; unchanged for None.
std::string InFileForm(std::string_view utf8, ByteOrderMark mark);

// UTF-8 text written in pieces into a file of the mark: the mark before the first piece, and a
// character cut between two pieces written whole with the second.
class MarkedTextEncoder {
public:
    explicit MarkedTextEncoder(ByteOrderMark mark);
    ~MarkedTextEncoder();
    MarkedTextEncoder(const MarkedTextEncoder&) = delete;
    MarkedTextEncoder& operator=(const MarkedTextEncoder&) = delete;

    // The bytes that stand for the piece in the file (the mark before the first one).
    std::string Encode(std::string_view utf8);

private:
    struct Converters;
    ByteOrderMark mark_;
    bool marked_ = false;
    std::unique_ptr<Converters> converters_;  // UTF-16 only
};

}  // namespace pf
