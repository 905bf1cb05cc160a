/*
 * Hands the message unchanged to std::runtime_error, whose what() returns it.
 */
#include "model/ModelError.h"

namespace pf {

ModelError::ModelError(const std::string& message) : std::runtime_error(message) {}

}  // namespace pf
