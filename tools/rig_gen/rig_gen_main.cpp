// rig_gen SOURCE_DIR OUT_DIR: reads humanoid.json, survivor_moves.json and zombie_moves.json
// from SOURCE_DIR and writes one rig file per entry of the figure's "rigs" into OUT_DIR. A
// zombie kind with moves of its own names their file in its entry's "moves".
#include <filesystem>
#include <fstream>
#include <iostream>

#include "rig_gen.hpp"

namespace {

rig_gen::Json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  if (!in) throw std::runtime_error(p.string() + ": cannot be read");
  try {
    return rig_gen::Json::parse(in);
  } catch (const std::exception& e) {
    throw std::runtime_error(p.string() + ": " + e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: rig_gen SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  try {
    const std::filesystem::path src = argv[1], out = argv[2];
    const auto figure = readJson(src / "humanoid.json");
    const auto survivor = readJson(src / "survivor_moves.json");
    const auto zombie = readJson(src / "zombie_moves.json");
    std::filesystem::create_directories(out);
    for (const auto& entry : figure.at("rigs")) {
      const auto path = out / entry.at("file").get<std::string>();
      const auto tmp = path.string() + ".tmp";
      {
        std::ofstream o(tmp);
        const auto moves = entry.contains("moves") ? readJson(src / entry.at("moves").get<std::string>()) : zombie;
        o << rig_gen::buildRig(figure, entry, survivor, moves).dump() << "\n";
        if (!o) throw std::runtime_error(tmp + ": cannot be written");
      }
      std::filesystem::rename(tmp, path);
    }
  } catch (const std::exception& e) {
    std::cerr << "rig_gen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
