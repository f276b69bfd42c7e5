// atlas_pack: packs the rasterised sprites of one art group into atlas pages and their JSON.
//
//   atlas_pack --name GROUP --list LIST --out-dir DIR [--padding 2] [--max-size 4096] [--scale 1]
//              [--split-above PIXELS] [--uses USES]
//   atlas_pack --name GROUP --scan-uses MAPS_DIR --out USES
//
// LIST has one sprite a line: key <TAB> png path <TAB> svg path (the svg is read for its hints).
// USES has one line per map and sprite it draws: user <TAB> key, the user a streamed scene
// ("Level010") or one of its pieces ("Level010/p3"); with it, each page holds the art of one
// kind of user (see groupByUse). --scan-uses writes it from the streamed maps in MAPS_DIR, and
// leaves the file untouched when nothing changed, so an edited map repacks only the atlases it uses.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/atlas_pack/atlas_pack_lib.hpp"

namespace fs = std::filesystem;
using namespace bake::atlas;

namespace {

struct Entry {
  std::string key, png, svg;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Entry> readList(const std::string& path) {
  std::vector<Entry> entries;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto a = line.find('\t');
    const auto b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos) throw std::runtime_error(path + ": bad line \"" + line + "\"");
    entries.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
  }
  return entries;
}

Image loadPng(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) throw std::runtime_error(path + ": " + IMG_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) throw std::runtime_error(path + ": " + SDL_GetError());
  Image img;
  img.w = rgba->w;
  img.h = rgba->h;
  img.rgba.resize(static_cast<std::size_t>(img.w) * img.h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < img.h; ++y)
    std::memcpy(img.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(img.w) * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return img;
}

void savePng(Image& img, const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img.rgba.data(), img.w, img.h, 32, img.w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) throw std::runtime_error(path + ": " + SDL_GetError());
  const int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw std::runtime_error(path + ": " + IMG_GetError());
}

// Every streamed scene in the folder ("X.tmj" beside a folder "X" of pieces "p<i>.tmj") and its
// pieces, with the sprites of the group each names.
std::string scanUses(const std::string& group, const std::string& mapsDir) {
  std::vector<std::string> lines;
  auto add = [&](const fs::path& file, const std::string& user) {
    const nlohmann::json map = nlohmann::json::parse(readFile(file.string()), nullptr, false);
    if (map.is_discarded()) throw std::runtime_error(file.string() + ": not JSON");
    for (const std::string& key : spritesNamed(map, group)) lines.push_back(user + "\t" + key);
  };
  // No maps baked (a content set without levels): nothing is streamed, nothing to group by.
  if (!fs::is_directory(mapsDir)) return {};
  for (const auto& dir : fs::directory_iterator(mapsDir)) {
    if (!dir.is_directory()) continue;
    const std::string scene = dir.path().filename().string();
    const fs::path sceneFile = fs::path(mapsDir) / (scene + ".tmj");
    if (!fs::exists(sceneFile)) continue;
    bool hasPieces = false;
    for (const auto& piece : fs::directory_iterator(dir.path())) {
      const std::string stem = piece.path().stem().string();
      if (piece.path().extension() != ".tmj" || parseUser(scene + "/" + stem).piece < 0) continue;
      add(piece.path(), scene + "/" + stem);
      hasPieces = true;
    }
    if (hasPieces) add(sceneFile, scene);
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

std::map<std::string, std::set<User>> readUses(const std::string& path) {
  std::map<std::string, std::set<User>> byKey;
  std::istringstream in(readFile(path));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    const auto tab = line.find('\t');
    if (tab == std::string::npos) throw std::runtime_error(path + ": bad line \"" + line + "\"");
    byKey[line.substr(tab + 1)].insert(parseUser(line.substr(0, tab)));
  }
  return byKey;
}

int intArg(const std::string& v, const char* name) {
  try {
    return std::stoi(v);
  } catch (const std::exception&) {
    throw std::runtime_error(std::string("bad value for ") + name + ": " + v);
  }
}

int run(int argc, char** argv) {
  std::string name, list, outDir, uses, scanDir, usesOut;
  PackOptions options;
  float scale = 1.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value after " + a);
      return argv[++i];
    };
    if (a == "--name") name = value();
    else if (a == "--list") list = value();
    else if (a == "--out-dir") outDir = value();
    else if (a == "--padding") options.padding = intArg(value(), "--padding");
    else if (a == "--max-size") options.maxSize = intArg(value(), "--max-size");
    else if (a == "--scale") scale = std::stof(value());
    else if (a == "--split-above") options.splitAbove = intArg(value(), "--split-above");
    else if (a == "--uses") uses = value();
    else if (a == "--scan-uses") scanDir = value();
    else if (a == "--out") usesOut = value();
    else throw std::runtime_error("unknown argument " + a);
  }
  if (!scanDir.empty()) {
    if (name.empty() || usesOut.empty()) throw std::runtime_error("usage: atlas_pack --name GROUP --scan-uses MAPS_DIR --out USES");
    const std::string text = scanUses(name, scanDir);
    if (fs::exists(usesOut) && readFile(usesOut) == text) return 0;
    std::ofstream o(usesOut, std::ios::binary | std::ios::trunc);
    o << text;
    if (!o) throw std::runtime_error(usesOut + ": cannot write");
    return 0;
  }
  if (name.empty() || list.empty() || outDir.empty())
    throw std::runtime_error("usage: atlas_pack --name GROUP --list LIST --out-dir DIR [--padding N] [--max-size N] [--scale S]");

  const std::vector<Entry> entries = readList(list);
  std::vector<Image> images;
  std::vector<Region> regions;
  std::vector<Size> sizes;
  images.reserve(entries.size());
  for (const Entry& e : entries) {
    Region r;
    r.key = e.key;
    try {
      const SvgHints hints = readSvgHints(readFile(e.svg));
      if (hints.pivotX) r.pivotX = *hints.pivotX;
      if (hints.pivotY) r.pivotY = *hints.pivotY;
      // Rasterising at a larger scale puts more pixels in every metre, whatever the drawing's density.
      r.ppu = hints.ppu.value_or(64.0f) * scale;
    } catch (const std::exception& ex) {
      throw std::runtime_error(e.svg + ": " + ex.what());
    }
    images.push_back(loadPng(e.png));
    bleedColour(images.back(), options.padding + 1);
    r.size = {images.back().w, images.back().h};
    sizes.push_back(r.size);
    regions.push_back(std::move(r));
  }

  PackResult packed;
  try {
    std::vector<std::vector<std::size_t>> groups;
    if (!uses.empty()) {
      const auto byKey = readUses(uses);
      std::vector<std::set<User>> usersOf(entries.size());
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto it = byKey.find(entries[i].key); it != byKey.end()) usersOf[i] = it->second;
      GroupOptions g;
      g.pages = options;
      groups = groupByUse(sizes, usersOf, g);
    } else {
      groups.emplace_back(entries.size());
      std::iota(groups.back().begin(), groups.back().end(), std::size_t{0});
    }
    packed = packGroups(sizes, groups, options);
  } catch (const PackError& ex) {
    throw std::runtime_error(entries.at(ex.index).svg + ": " + ex.what());
  }

  std::vector<Image> pages(packed.pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    pages[p].w = packed.pages[p].w;
    pages[p].h = packed.pages[p].h;
    pages[p].rgba.assign(static_cast<std::size_t>(pages[p].w) * pages[p].h * 4, 0);
  }
  for (std::size_t i = 0; i < regions.size(); ++i) {
    regions[i].place = packed.placements[i];
    blitExtruded(images[i], pages[regions[i].place.page], regions[i].place.x, regions[i].place.y, options.padding);
  }

  fs::create_directories(outDir);
  for (std::size_t p = 0; p < pages.size(); ++p)
    savePng(pages[p], (fs::path(outDir) / pageFileName(name, static_cast<int>(p))).string());
  // A group that shrank must not leave old pages behind for someone to load by mistake.
  for (int p = static_cast<int>(pages.size());; ++p) {
    const fs::path stale = fs::path(outDir) / pageFileName(name, p);
    if (!fs::exists(stale)) break;
    fs::remove(stale);
  }

  const std::string jsonPath = (fs::path(outDir) / (name + ".json")).string();
  std::ofstream out(jsonPath, std::ios::binary | std::ios::trunc);
  out << atlasJson(name, packed.pages, regions, options.padding).dump(1) << '\n';
  if (!out) throw std::runtime_error(jsonPath + ": cannot write");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& ex) {
    std::cerr << "atlas_pack: error: " << ex.what() << '\n';
    return 1;
  }
}
