#include "engine/ui/utf8.hpp"

namespace eng::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes at i without moving; returns the byte count (0 when the bytes are not valid UTF-8).
std::size_t decodeAt(std::string_view s, std::size_t i, char32_t& cp) {
  auto c0 = static_cast<unsigned char>(s[i]);
  if (c0 < 0x80) {
    cp = c0;
    return 1;
  }
  std::size_t n = 0;
  char32_t min = 0;
  if ((c0 & 0xE0) == 0xC0) {
    n = 2, cp = c0 & 0x1F, min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    n = 3, cp = c0 & 0x0F, min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    n = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if (!continuation(c)) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// Lower-case letters that sit right after their capital in the table (U+0100 ranges).
bool pairedOdd(char32_t cp, char32_t from, char32_t to) { return cp >= from && cp <= to && (cp - from) % 2 == 1; }

}  // namespace

char32_t next(std::string_view s, std::size_t& i) {
  char32_t cp = 0;
  std::size_t n = decodeAt(s, i, cp);
  if (n == 0) {
    ++i;
    return kReplacement;
  }
  i += n;
  return cp;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::size_t length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) next(s, i);
  return n;
}

char32_t toUpper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 0x20;
  if (cp < 0xB5) return cp;
  if (cp == 0xB5) return 0x39C;  // micro sign -> Greek capital mu, as Unicode says
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  if (cp == 0xFF) return 0x178;
  // Latin Extended-A alternates capital/small, with a shifted run between U+0139 and U+0148
  // and between U+0179 and U+017E; U+0131 (dotless i) and U+0138 (kra) have no capital here.
  if (pairedOdd(cp, 0x100, 0x12F) || pairedOdd(cp, 0x132, 0x137) || pairedOdd(cp, 0x14A, 0x177)) return cp - 1;
  if ((cp >= 0x139 && cp <= 0x148) && (cp - 0x139) % 2 == 1) return cp - 1;
  if ((cp >= 0x179 && cp <= 0x17E) && (cp - 0x179) % 2 == 1) return cp - 1;
  if (cp == 0x17F) return 'S';  // long s
  // Cyrillic: а..я -> А..Я, ѐ..џ (ё among them) -> Ѐ..Џ, then capital/small pairs.
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  if (pairedOdd(cp, 0x460, 0x481) || pairedOdd(cp, 0x48A, 0x4BF) || pairedOdd(cp, 0x4D0, 0x52F)) return cp - 1;
  if (cp >= 0x4C1 && cp <= 0x4CE && (cp - 0x4C1) % 2 == 1) return cp - 1;
  if (cp == 0x4CF) return 0x4C0;  // palochka
  return cp;
}

std::string toUpper(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    std::size_t n = decodeAt(s, i, cp);
    if (n == 0) {
      out += s[i++];
      continue;
    }
    append(out, toUpper(cp));
    i += n;
  }
  return out;
}

}  // namespace eng::utf8
