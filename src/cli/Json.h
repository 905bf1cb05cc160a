#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf::cli {

// A small writer of one JSON object or array on one line. Texts are the program's 8-bit
// bytes: they are decoded for display, and bytes that do not decode become U+FFFD.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);

    void String(std::string_view bytes);
    void Bool(bool value);
    void Int(std::int64_t value);
    void Null();

    void Field(std::string_view key, std::string_view bytes) { Key(key), String(bytes); }
    void Field(std::string_view key, const char* bytes) { Key(key), String(bytes); }
    void Field(std::string_view key, bool value) { Key(key), Bool(value); }
    void Field(std::string_view key, std::int64_t value) { Key(key), Int(value); }
    void Field(std::string_view key, int value) { Key(key), Int(value); }
    void Field(std::string_view key, std::optional<int> value);

    const std::string& str() const { return text_; }

private:
    void BeforeValue();
    std::string text_;
    bool needComma_ = false;
};

std::string JsonQuote(std::string_view bytes);

}  // namespace pf::cli
