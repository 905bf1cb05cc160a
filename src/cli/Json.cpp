/*
 * Builds JSON by appending to one string, with a single flag, needComma_, deciding where commas
 * go. Keys and values pass through BeforeValue, which writes a comma if something already stands
 * before them at the same level. Opening a container or writing a key clears the flag, and closing
 * a container sets it. Nothing checks the nesting, so the caller must pair each Begin with its End
 * and write a Key before each value of an object.
 */
#include "cli/Json.h"

#include <cstdio>

#include "common/Encoding.h"

namespace pf::cli {

std::string JsonQuote(std::string_view bytes) {
    const std::string text = ToValidUtf8(bytes);
    std::string quoted = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\b': quoted += "\\b"; break;
            case '\f': quoted += "\\f"; break;
            case '\n': quoted += "\\n"; break;
            case '\r': quoted += "\\r"; break;
            case '\t': quoted += "\\t"; break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there and pass for a control character. An escape is six characters
                // plus the terminator, so it fits the buffer.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    quoted += escape;
                } else {
                    quoted += c;
                }
        }
    }
    quoted += '"';
    return quoted;
}

void JsonWriter::BeforeValue() {
    if (needComma_) {
        text_ += ',';
    }
    needComma_ = true;
}

void JsonWriter::BeginObject() {
    BeforeValue();
    text_ += '{';
    needComma_ = false;
}

void JsonWriter::EndObject() {
    text_ += '}';
    needComma_ = true;
}

void JsonWriter::BeginArray() {
    BeforeValue();
    text_ += '[';
    needComma_ = false;
}

void JsonWriter::EndArray() {
    text_ += ']';
    needComma_ = true;
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    text_ += JsonQuote(key);
    text_ += ':';
    needComma_ = false;
}

void JsonWriter::String(std::string_view bytes) {
    BeforeValue();
    text_ += JsonQuote(bytes);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    text_ += value ? "true" : "false";
}

void JsonWriter::Int(std::int64_t value) {
    BeforeValue();
    text_ += std::to_string(value);
}

void JsonWriter::Null() {
    BeforeValue();
    text_ += "null";
}

void JsonWriter::Field(std::string_view key, std::optional<int> value) {
    Key(key);
    if (value) {
        Int(*value);
    } else {
        Null();
    }
}

}  // namespace pf::cli
