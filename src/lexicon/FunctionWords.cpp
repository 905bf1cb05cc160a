#include "lexicon/FunctionWords.h"

#include <string>
#include <unordered_map>

namespace pf {

namespace {

struct RoleList {
    FunctionRole role;
    // Adjacent literals join with nothing between them, so a line that continues must end in a
    // blank, or its last word fuses with the next line's first.
    const char* words;  // blank-separated
};

// A word in two lists takes the role of the first: "that" and "so" are mostly conjunctions
// or particles, "as" a conjunction. "like" is a preposition: far more often "things like
// this" than "to like", and a verb "like" is rarely replaced well either.
constexpr RoleList kRoleLists[] = {
    {FunctionRole::To, "to"},
    {FunctionRole::Negation, "not n't never"},
    {FunctionRole::Modal, "can could will would shall should may might must cannot ca wo 'll 'd"},
    {FunctionRole::Be, "be is are was were been being am 're 's 'm isn't aren't wasn't weren't"},
    {FunctionRole::Have, "have has had having 've hasn't haven't hadn't"},
    {FunctionRole::Do, "do does did doing done don't doesn't didn't"},
    {FunctionRole::Determiner,
     "the a an this these those every each either neither some any no my your his her its our "
     "their whose another such what which whatever whichever both all several many much few "
     "fewer little more most less least enough other others own same"},
    {FunctionRole::Pronoun,
     "i you he she it we they me him us them myself yourself himself herself itself ourselves "
     "yourselves themselves mine yours hers ours theirs who whom whoever ones someone "
     "somebody something anyone anybody anything everyone everybody everything nobody "
     "nothing none oneself"},
    {FunctionRole::Conjunction,
     "and or but nor yet if because although though while whereas unless until since whether "
     "than that so as when whenever where wherever why how once lest provided"},
    {FunctionRole::Preposition,
     "of in on at by for with from into onto upon about above across after against along "
     "amid among around before behind below beneath beside besides between beyond despite "
     "during except inside near off out outside over past per through throughout toward "
     "towards under underneath like unlike up down via within without thru vs versus"},
    {FunctionRole::Particle,
     "there here then also too very just only even still already again ever else perhaps "
     "maybe rather quite almost soon now thus hence therefore however instead indeed yes "
     "oh etc ie eg i.e. e.g. otherwise please"},
    // "two" is no "deuce", "first" no "prime": a number says exactly what it says.
    {FunctionRole::Number,
     "one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen "
     "sixteen seventeen eighteen nineteen twenty thirty forty fifty sixty seventy eighty ninety "
     "hundred thousand million billion trillion hundreds thousands millions billions first "
     "second third fourth fifth sixth seventh eighth ninth tenth twice thrice"},
};

std::unordered_map<std::string, FunctionRole> BuildRoles() {
    std::unordered_map<std::string, FunctionRole> roles;
    for (const RoleList& list : kRoleLists) {
        const std::string_view words(list.words);
        std::size_t start = 0;
        while (start < words.size()) {
            std::size_t end = words.find(' ', start);
            if (end == std::string_view::npos) {
                end = words.size();
            }
            // try_emplace leaves an existing entry alone, which gives the earlier list its
            // precedence; plain assignment would let the later one win.
            roles.try_emplace(std::string(words.substr(start, end - start)), list.role);
            // Steps over exactly one blank: two in a row would enter an empty word. After the last
            // word start is size + 1, which ends the loop.
            start = end + 1;
        }
    }
    return roles;
}

}  // namespace

std::optional<FunctionRole> FunctionRoleOf(std::string_view lowerWord) {
    // Built once, even when several threads arrive together.
    static const std::unordered_map<std::string, FunctionRole> roles = BuildRoles();
    const auto it = roles.find(std::string(lowerWord));
    if (it == roles.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace pf
