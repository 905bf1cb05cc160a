#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "common/Random.h"
#include "engine/Spintax.h"

namespace pf::fuzz {

// Any bytes as spintax: an error names a place inside the text; a valid text spins without
// fault; any text, escaped, reads back as itself; any article is plain, spintax or broken.
int FuzzSpintax(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SpintaxError error;
    if (const auto spintax = Spintax::Parse(bytes, &error)) {
        FixedRandom random(size);
        const std::string spun = spintax->Spin(random);
        Require(spun.size() <= bytes.size(), "a version is never longer than its spintax");
    } else {
        std::size_t lines = 1;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            lines += bytes[i] == '\n' ||
                     (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
        }
        Require(error.line >= 1 && error.line <= lines, "the error's line is one of the text's");
        Require(error.column >= 1 && error.column <= bytes.size() + 1,
                "the error's column is inside its line");
    }
    // As an article: plain text stays as it is; a text the rule calls spintax parses.
    std::string article(bytes);
    const ArticleSpintax read = ReadArticleSpintax(article);
    Require(read.spintax || read.error || article == bytes, "plain text is left as it is");
    Require(!(read.spintax && read.error), "an article is spintax or broken, not both");
    const auto escaped = Spintax::Parse(EscapeSpintax(bytes), nullptr);
    Require(escaped.has_value(), "escaped text is valid spintax");
    FixedRandom random(1);
    Require(escaped->Spin(random) == bytes, "escaped text spins back into itself");
    return 0;
}

}  // namespace pf::fuzz
