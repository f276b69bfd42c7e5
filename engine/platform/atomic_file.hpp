#pragma once
// Files the player must never lose: written whole to a fresh temporary file in the same folder,
// flushed to disk, then renamed over the old one, so the old name always holds a whole file.
#include <cstddef>
#include <string>

namespace eng {

// False with a reason in *error when any step failed; the old file is then untouched.
bool writeFileAtomic(const std::string& path, const void* data, std::size_t size, std::string* error);
// Moves a damaged file aside under a name that does not exist yet ("<name>.damaged", then
// "<name>.damaged-2", ...). Returns the new path, or empty when it could not be moved.
std::string keepAside(const std::string& path);

// Creates "<base>-XXXXXX" (a name nobody used) for writing: never an existing file, never
// through a link planted under that name. Returns the descriptor (name in *name) or -1 with
// errno set.
int createUniqueTemp(const std::string& base, std::string* name);
// Removes left-over temporary files of base (from a run killed mid-save). Only the owner of the
// folder may call it (the data folder lock).
void removeStaleTemps(const std::string& base);
// Flushes a folder's entries (a rename in it) to disk. File systems that cannot sync a folder
// count as success; a real failure gives false with errno set.
bool syncFolder(const std::string& folder);

}  // namespace eng
