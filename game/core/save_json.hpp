#pragma once
// The save record as JSON text, with the record's own member names in file order. Used by the
// holdout-save tool and by tests. Floats are written in the shortest form that reads back to the
// same bits (always with a decimal point or exponent, so -0.0 stays -0.0); a float that is not a
// finite number is written as the string "bits:XXXXXXXX" (its IEEE-754 pattern in hex), which
// the reader also accepts for any float.
#include <string>
#include <string_view>

#include "game/core/save_record.hpp"

namespace holdout {

std::string ProgressToJson(const Progress& p);
// Every member must be present with its type (integers within 32 bits, heroSave exactly 9
// records); unknown members are refused. Never throws.
bool ProgressFromJson(std::string_view text, Progress& out, std::string& error);

}  // namespace holdout
