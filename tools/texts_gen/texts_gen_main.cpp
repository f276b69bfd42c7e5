// texts_gen TABLE.tsv|TABLE_DIR REQUIRED_KEYS.txt|TABLE_DIR OUT_DIR [PACK.json ...]
//
// A folder in place of the table means every *.tsv in it, in name order, so each part of the
// game keeps its own table; in place of the required keys, every required*.txt in it. All
// tables must name the same columns, and a key may appear in only one of them.
//
// The table's first line names the columns: ID, then one language code per column. Lines
// starting with '#' and blank lines are left out. Cells may hold \n, \t and \\; a key written
// as "" is the empty key. Writes OUT_DIR/LocalizationTexts/<code> as {"Items":[{"ID","text"}]}
// and copies each language pack to OUT_DIR/LocalizationPacks/ after checking it. Any problem
// fails the run, so a missing or empty text never reaches a player.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

int errors = 0;

void fail(const std::string& where, const std::string& what) {
  std::cerr << where << ": error: " << what << "\n";
  ++errors;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cells;
  std::string cur;
  for (char c : line) {
    if (c == '\t') {
      cells.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  cells.push_back(cur);
  return cells;
}

std::string unescape(const std::string& s, const std::string& where) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (i + 1 == s.size()) {
      fail(where, "a lone backslash at the end of a cell");
      break;
    }
    char n = s[++i];
    if (n == 'n') out += '\n';
    else if (n == 't') out += '\t';
    else if (n == '\\') out += '\\';
    else fail(where, std::string("unknown escape \\") + n);
  }
  return out;
}

std::string keyOf(const std::string& cell) { return cell == "\"\"" ? std::string() : cell; }

bool readLines(const fs::path& p, std::vector<std::string>& lines) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  return true;
}

// Expands a folder into its files whose names match, sorted so the output order is stable.
std::vector<fs::path> expand(const fs::path& p, const std::string& prefix, const std::string& ext) {
  if (!fs::is_directory(p)) return {p};
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(p)) {
    const auto name = e.path().filename().string();
    if (e.is_regular_file() && name.rfind(prefix, 0) == 0 && e.path().extension() == ext) out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool writeIfChanged(const fs::path& p, const std::string& content) {
  {
    std::ifstream in(p, std::ios::binary);
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      if (ss.str() == content) return true;
    }
  }
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << content;
  return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: texts_gen TABLE.tsv REQUIRED_KEYS.txt OUT_DIR [PACK.json ...]\n";
    return 2;
  }
  const fs::path tablePath = argv[1], requiredPath = argv[2], outDir = argv[3];

  std::vector<std::string> header;
  std::vector<std::string> order;
  std::map<std::string, std::vector<std::string>> rows;
  const auto tables = expand(tablePath, "", ".tsv");
  if (tables.empty()) fail(tablePath.string(), "holds no table");
  for (const auto& table : tables) {
    std::vector<std::string> lines;
    if (!readLines(table, lines)) {
      fail(table.string(), "cannot read the table");
      continue;
    }
    std::vector<std::string> own;
    for (std::size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      const std::string where = table.string() + ":" + std::to_string(n + 1);
      if (line.empty() || line[0] == '#') continue;
      auto cells = splitTabs(line);
      if (own.empty()) {
        own = cells;
        if (own.size() < 2 || own[0] != "ID") fail(where, "the first line must be ID followed by language codes");
        if (header.empty()) header = own;
        else if (own != header) fail(where, "the columns differ from those of the first table");
        continue;
      }
      if (cells.size() != header.size()) {
        fail(where, "expected " + std::to_string(header.size()) + " cells, found " + std::to_string(cells.size()));
        continue;
      }
      std::string key = keyOf(cells[0]);
      if (rows.count(key)) {
        fail(where, "key \"" + key + "\" appears twice");
        continue;
      }
      std::vector<std::string> texts;
      for (std::size_t c = 1; c < cells.size(); ++c) {
        texts.push_back(unescape(cells[c], where));
        // Only the empty key may have an empty text; anywhere else it is a forgotten cell.
        if (texts.back().empty() && !key.empty()) fail(where, "key \"" + key + "\" has no " + header[c] + " text");
      }
      order.push_back(key);
      rows.emplace(key, std::move(texts));
    }
  }
  if (header.empty()) fail(tablePath.string(), "the table is empty");

  for (const auto& list : expand(requiredPath, "required", ".txt")) {
    std::vector<std::string> required;
    if (!readLines(list, required)) fail(list.string(), "cannot read the list of required keys");
    for (std::size_t n = 0; n < required.size(); ++n) {
      const std::string& line = required[n];
      if (line.empty() || line[0] == '#') continue;
      if (!rows.count(keyOf(line)))
        fail(list.string() + ":" + std::to_string(n + 1), "the game asks for \"" + line + "\", which the table lacks");
    }
  }
  if (errors) return 1;

  for (std::size_t c = 1; c < header.size(); ++c) {
    json items = json::array();
    for (const auto& key : order) items.push_back(json{{"ID", key}, {"text", rows[key][c - 1]}});
    json doc{{"Items", std::move(items)}};
    const fs::path out = outDir / "LocalizationTexts" / header[c];
    if (!writeIfChanged(out, doc.dump(1, '\t', false) + "\n")) fail(out.string(), "cannot write");
  }

  std::set<std::string> languages(header.begin() + 1, header.end());
  for (int i = 4; i < argc; ++i) {
    const fs::path pack = argv[i];
    std::ifstream in(pack, std::ios::binary);
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
      fail(pack.string(), "not a JSON object");
      continue;
    }
    auto code = doc.value("languageCode", std::string());
    if (!languages.count(code)) fail(pack.string(), "languageCode \"" + code + "\" has no column in the table");
    auto rollback = doc.value("rollbackLanguageCode", std::string("EN"));
    if (!languages.count(rollback)) fail(pack.string(), "rollbackLanguageCode \"" + rollback + "\" has no column in the table");
    const fs::path out = outDir / "LocalizationPacks" / pack.filename();
    if (!writeIfChanged(out, doc.dump(2, ' ', false) + "\n")) fail(out.string(), "cannot write");
  }
  if (!languages.count("EN")) fail(tablePath.string(), "the table needs an EN column: English is the last fallback");
  return errors ? 1 : 0;
}
