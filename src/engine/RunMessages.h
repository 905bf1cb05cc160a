#pragma once

// Run log messages shared by the transforms. Each message follows the time stamp, so it
// begins with ": ".

#include <cstddef>
#include <string>

namespace pf {

inline constexpr const char* kCompletedMessage = ": Process completed";
inline constexpr const char* kStoppedMessage = ": Process was stopped by user";

// Logged once by a swap whose pool holds fewer paragraphs than an article asks for.
inline std::string NotEnoughParagraphsMessage(std::size_t available, std::size_t perArticle) {
    return ": Only " + std::to_string(available) + " paragraphs are available for " +
           std::to_string(perArticle) + " paragraphs per article";
}

}  // namespace pf
