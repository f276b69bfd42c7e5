#pragma once
// The save file's format: one MS-NRBF stream (the published .NET binary serialisation) whose root
// is the Progress record, laid out as the game has always written it.
//
// The reader parses every record kind that may carry objects, resolves references by object ID
// and accepts any valid order of objects after the root; then it asks for the fixed schema
// (class and member names matched exactly, types checked, 9 survivors). It bounds every length
// by the bytes that are left before allocating, limits nesting, and reports anything else as
// damaged with a text; it never throws and never reads outside the input. Library names and the
// list's system type name are not checked.
//
// The writer lays the records out as the .NET writer does (header, library, Progress, survivor
// array, list, nine HeroSave with the last eight as ClassWithId, the list's array, end), so a
// .NET reader with a binder for the game's library reads it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/save_record.hpp"

namespace holdout::nrbf {

// The library name of the original game's classes (a Unity game's main assembly).
inline constexpr std::string_view kDefaultLibraryName = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kListTypeName =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
// No legitimate save comes near this; larger inputs are refused before parsing.
inline constexpr std::size_t kMaxStreamBytes = 1u << 20;

// What a stream holds besides the record's own values. The reader fills it; the writer uses it
// so a file read and written again can come out byte for byte the same.
struct StreamInfo {
  std::string libraryName{kDefaultLibraryName};
  std::int32_t listVersion = -1;    // the list's _version; -1: the writer uses the number of IDs
  std::int32_t itemsCapacity = -1;  // length of _items; the writer uses at least the number of IDs
};

struct DecodeResult {
  bool ok = false;
  Progress progress;
  StreamInfo info;
  std::string error;  // what is wrong, with the byte offset where it was found; empty when ok
};

DecodeResult DecodeProgress(std::span<const std::uint8_t> bytes) noexcept;
std::vector<std::uint8_t> EncodeProgress(const Progress& p, const StreamInfo& info = {});

}  // namespace holdout::nrbf
