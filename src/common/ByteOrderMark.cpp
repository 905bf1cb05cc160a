/*
 * Turns a marked file into UTF-8 text on reading and back into the file's own form on writing.
 * MarkOf decides which mark is there, and both TakeByteOrderMark overloads share one template that
 * strips it and converts UTF-16. The other way, InFileForm passes a whole text through a
 * MarkedTextEncoder as a single piece. The encoder keeps state between calls, so the pieces of one
 * file must go through the same encoder in order.
 */
#include "common/ByteOrderMark.h"

#include <QByteArrayView>

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace pf {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

std::string_view MarkBytes(ByteOrderMark mark) {
    switch (mark) {
        case ByteOrderMark::Utf8:
            return kUtf8Mark;
        case ByteOrderMark::Utf16Le:
            return kUtf16LeMark;
        case ByteOrderMark::Utf16Be:
            return kUtf16BeMark;
        case ByteOrderMark::None:
            break;
    }
    return {};
}

// Anything but Utf16Le gives big-endian, so callers check IsUtf16 first.
QStringConverter::Encoding Utf16Of(ByteOrderMark mark) {
    return mark == ByteOrderMark::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

bool IsUtf16(ByteOrderMark mark) {
    return mark == ByteOrderMark::Utf16Le || mark == ByteOrderMark::Utf16Be;
}

template <typename Bytes>
ByteOrderMark TakeMark(Bytes& bytes) {
    const ByteOrderMark mark = MarkOf(std::string_view(bytes.data(), bytes.size()));
    const std::size_t markSize = MarkBytes(mark).size();
    if (mark == ByteOrderMark::Utf8) {
        bytes.erase(0, markSize);
    } else if (IsUtf16(mark)) {
        // The mark is taken off here, so that a second one is text (a zero-width space).
        QStringDecoder decoder(Utf16Of(mark), QStringConverter::Flag::ConvertInitialBom);
        const QString text = decoder.decode(QByteArrayView(
            bytes.data() + markSize, static_cast<qsizetype>(bytes.size() - markSize)));
        QStringEncoder toUtf8(QStringConverter::Utf8);  // half a surrogate pair: U+FFFD
        const QByteArray utf8 = toUtf8.encode(text);
        bytes.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return mark;
}

}  // namespace

ByteOrderMark MarkOf(std::string_view bytes) {
    if (bytes.starts_with(kUtf8Mark)) {
        return ByteOrderMark::Utf8;
    }
    // "\xFF\xFE" is also "ÿþ" in Windows-1252. UTF-16 text comes in whole units and holds a
    // zero byte in every letter below U+0100 (a blank, a line break); 8-bit text holds none.
    const std::string_view rest = bytes.substr(std::min<std::size_t>(bytes.size(), 2));
    // A lone mark still counts: FF FE alone is Utf16Le. FF FE 41 is None for its odd byte, and FF
    // FE 41 42 is None because no byte is zero.
    if (rest.size() % 2 != 0 || (!rest.empty() && rest.find('\0') == std::string_view::npos)) {
        return ByteOrderMark::None;
    }
    if (bytes.starts_with(kUtf16LeMark)) {
        return ByteOrderMark::Utf16Le;
    }
    if (bytes.starts_with(kUtf16BeMark)) {
        return ByteOrderMark::Utf16Be;
    }
    return ByteOrderMark::None;
}

ByteOrderMark TakeByteOrderMark(std::string& bytes) {
    return TakeMark(bytes);
}

ByteOrderMark TakeByteOrderMark(LargeString& bytes) {
    return TakeMark(bytes);
}

std::string InFileForm(std::string_view utf8, ByteOrderMark mark) {
    if (mark == ByteOrderMark::None) {
        return std::string(utf8);
    }
    MarkedTextEncoder encoder(mark);
    return encoder.Encode(utf8);
}

struct MarkedTextEncoder::Converters {
    // Without the flag the decoder would drop a U+FEFF that opens the text, although the mark is
    // handled apart from it.
    explicit Converters(ByteOrderMark mark)
        : fromUtf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom),
          toUtf16(Utf16Of(mark), QStringConverter::Flag::ConvertInitialBom) {}
    QStringDecoder fromUtf8;  // keeps a character cut at a piece's end for the next
    QStringEncoder toUtf16;
};

MarkedTextEncoder::MarkedTextEncoder(ByteOrderMark mark) : mark_(mark) {
    if (IsUtf16(mark)) {
        converters_ = std::make_unique<Converters>(mark);
    }
}

// Defined here, where Converters is a complete type, as the unique_ptr needs to delete it.
MarkedTextEncoder::~MarkedTextEncoder() = default;

std::string MarkedTextEncoder::Encode(std::string_view utf8) {
    std::string out;
    // An empty first piece also brings out the mark, so an empty text still gets one if Encode is
    // called.
    if (!marked_) {
        out.assign(MarkBytes(mark_));
        marked_ = true;
    }
    // None and Utf8 have no converters: a character cut between pieces needs no care, since its
    // bytes join up again in the file.
    if (!converters_) {
        out.append(utf8);
        return out;
    }
    // With "é" cut into C3 and A9, the first call decodes nothing and the second gives U+00E9,
    // written E9 00 in little-endian.
    const QString text = converters_->fromUtf8.decode(
        QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    const QByteArray encoded = converters_->toUtf16.encode(text);
    out.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    return out;
}

}  // namespace pf
