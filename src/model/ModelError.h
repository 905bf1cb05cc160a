#pragma once

#include <stdexcept>
#include <string>

namespace pf {

// A language model that cannot be fetched, read or run: a file missing, damaged or of a kind
// this program does not read, a download that failed. The message names the model or file and
// says what is wrong, ready to be shown to the user as it stands.
class ModelError : public std::runtime_error {
public:
    explicit ModelError(const std::string& message);
};

}  // namespace pf
