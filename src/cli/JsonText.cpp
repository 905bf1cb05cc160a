#include "cli/JsonText.h"

#include "common/Encoding.h"

namespace pf::cli {

std::string JsonText(std::string_view bytes) {
    return ToValidUtf8(bytes);
}

std::string JsonText(std::string_view bytes, TextEncoding encoding) {
    return DecodeToUtf8(bytes, encoding);
}

std::string JsonLine(const Json& json) {
    // Every text comes through JsonText; should one slip past it, a bad byte still becomes
    // U+FFFD rather than an exception halfway through the output.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string JsonQuote(std::string_view bytes) {
    return JsonLine(Json(JsonText(bytes)));
}

}  // namespace pf::cli
