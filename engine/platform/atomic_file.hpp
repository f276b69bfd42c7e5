#pragma once
// Files the player must never lose: written whole to a temporary file in the same folder,
// flushed to disk, then renamed over the old one.
#include <cstddef>
#include <string>

namespace eng {

// False with a reason in *error when any step failed; the old file is then untouched.
bool writeFileAtomic(const std::string& path, const void* data, std::size_t size, std::string* error);
// Moves a damaged file aside under a name that does not exist yet ("<name>.damaged", then
// "<name>.damaged-2", ...). Returns the new path, or empty when it could not be moved.
std::string keepAside(const std::string& path);

}  // namespace eng
