#pragma once
// UTF-8 helpers for labels: walking code points and upper-casing Latin and Cyrillic text.
// Bytes that are not valid UTF-8 pass through unchanged rather than being dropped.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng::utf8 {

// Decodes the code point at s[i] and moves i past it; an invalid byte yields 0xFFFD and
// moves by one.
char32_t next(std::string_view s, std::size_t& i);
void append(std::string& out, char32_t cp);
std::size_t length(std::string_view s);

// Simple (one to one) upper case for Latin (Basic, Latin-1, Extended-A) and Cyrillic
// (including ё -> Ё and the historic and extended letters); anything else is returned as is.
char32_t toUpper(char32_t cp);
std::string toUpper(std::string_view s);

}  // namespace eng::utf8
