#pragma once

// One fuzz target per parser of outside input. Each takes any bytes, must never crash, hang or
// touch memory it does not own, and checks the promises its parser makes (a failed check
// aborts, so both the replay driver and libFuzzer report it with the input that broke it).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pf::fuzz {

int FuzzTagDocument(const std::uint8_t* data, std::size_t size);
int FuzzSettingsFile(const std::uint8_t* data, std::size_t size);
int FuzzContainer(const std::uint8_t* data, std::size_t size);
int FuzzBrandingDocument(const std::uint8_t* data, std::size_t size);
int FuzzSynonymGroups(const std::uint8_t* data, std::size_t size);
int FuzzTextFileRules(const std::uint8_t* data, std::size_t size);
int FuzzNewsReply(const std::uint8_t* data, std::size_t size);
int FuzzThesaurus(const std::uint8_t* data, std::size_t size);
int FuzzSpintax(const std::uint8_t* data, std::size_t size);
int FuzzArticleDiff(const std::uint8_t* data, std::size_t size);
int FuzzSafetensors(const std::uint8_t* data, std::size_t size);
int FuzzBertPreTokenizer(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, by the name its seed corpus folder has.
std::span<const Target> AllTargets();

// Aborts with the message when the condition does not hold.
void Require(bool condition, const char* what);

}  // namespace pf::fuzz
