#pragma once

// parafold-cli writes its JSON with nlohmann::ordered_json, so the keys keep the order in which
// a command sets them. Texts are the program's bytes in whatever encoding their file has: they
// go in through JsonText, decoded as the program decodes text for display, so the JSON is
// always valid UTF-8 and never fails on a byte that is not.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/Encoding.h"

namespace pf::cli {

using Json = nlohmann::ordered_json;

// The bytes as the text a JSON string holds.
std::string JsonText(std::string_view bytes);
// The same for the bytes of a file known to be in `encoding`.
std::string JsonText(std::string_view bytes, TextEncoding encoding);

// The JSON on one line, without spaces.
std::string JsonLine(const Json& json);

// The bytes as one quoted JSON string.
std::string JsonQuote(std::string_view bytes);

}  // namespace pf::cli
