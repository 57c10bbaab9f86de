#pragma once
// The wall clock as text, for file names and records (never for game time, see Time.h).

#include <string>

namespace engine {

// The current local time formatted by strftime's `format` ("%Y%m%d-%H%M%S", say); empty when the
// result would not fit in 64 characters.
std::string LocalTimeText(const char* format);

}  // namespace engine
