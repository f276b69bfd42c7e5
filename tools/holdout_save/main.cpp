// holdout-save: the save file inspector.
//   holdout-save dump FILE        prints the Progress record in FILE as JSON
//   holdout-save write JSON OUT   writes the record in JSON (a file, or - for standard input)
//                                 to OUT as a save file
// Bad input gives a message on standard error and exit status 1.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/core/nrbf.hpp"
#include "game/core/save_file.hpp"
#include "game/core/save_json.hpp"

namespace {

constexpr std::size_t kMaxJsonBytes = 16u << 20;

int Usage() {
  std::fprintf(stderr,
               "usage: holdout-save dump FILE\n"
               "       holdout-save write JSON OUT    (JSON may be - for standard input)\n");
  return 1;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "holdout-save: %s\n", message.c_str());
  return 1;
}

int Dump(const std::string& file) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!holdout::SaveFile::ReadAll(file, bytes, error, holdout::nrbf::kMaxStreamBytes)) return Fail(error);
  auto r = holdout::nrbf::DecodeProgress(bytes);
  if (!r.ok) return Fail(file + " is damaged: " + r.error);
  std::fputs(holdout::ProgressToJson(r.progress).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write to standard output");
}

int Write(const std::string& jsonFile, const std::string& out) {
  std::string text;
  if (jsonFile == "-") {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (text.size() > kMaxJsonBytes) return Fail("standard input is too large");
  } else {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!holdout::SaveFile::ReadAll(jsonFile, bytes, error, kMaxJsonBytes)) return Fail(error);
    text.assign(bytes.begin(), bytes.end());
  }
  holdout::Progress p;
  std::string error;
  if (!holdout::ProgressFromJson(text, p, error)) return Fail(jsonFile + ": " + error);
  auto result = holdout::SaveFile::WriteAtomically(out, holdout::nrbf::EncodeProgress(p));
  if (!result) return Fail(result.error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  eng::log::setEcho(false);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "write") return Write(args[1], args[2]);
    return Usage();
  } catch (const std::exception& e) {
    return Fail(e.what());
  } catch (...) {
    return Fail("unexpected failure");
  }
}
