/*
 * Reads a line-based list of files to build, where each line names a path, a recipe and key=value
 * settings. Manifest::parse drops blank and comment lines, cuts the others with tokenize, checks
 * them and stores one entry each, stopping with an exception at the first bad line. Settings stay
 * text until a getter converts them, so a wrong number shows up only when it is asked for. Errors
 * about an entry start with where(), which needs its path and line.
 */
#include "Manifest.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Files.h"

namespace content {

// Keeps empty parts, so "a,,b" gives three and "a," gives two, but an empty text gives no parts at
// all.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // have marks that a token has begun even if it holds no characters, so "" in quotes counts as an
  // empty token while a run of blanks adds none.
  bool inQuotes = false, have = false;
  for (char c : line) {
    if (c == '"') {
      // Quotes may open in the middle of a token and are dropped: label="two words" becomes the
      // single token label=two words.
      inQuotes = !inQuotes;
      have = true;
    } else if (!inQuotes && (c == ' ' || c == '\t')) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (inQuotes) throw std::runtime_error("unclosed quote");
  if (have) out.push_back(cur);
  return out;
}

std::string ManifestEntry::get(const std::string& key, const std::string& fallback) const {
  auto it = params.find(key);
  return it == params.end() ? fallback : it->second;
}

int ManifestEntry::getInt(const std::string& key, int fallback) const {
  auto it = params.find(key);
  if (it == params.end()) return fallback;
  char* end = nullptr;
  long v = std::strtol(it->second.c_str(), &end, 10);
  // The end test refuses trailing text such as "12px". An empty value needs its own test, because
  // there the end pointer also rests on the closing zero.
  if (it->second.empty() || *end != 0) throw std::runtime_error(where() + ": " + key + " is not a number");
  return int(v);
}

double ManifestEntry::getDouble(const std::string& key, double fallback) const {
  auto it = params.find(key);
  if (it == params.end()) return fallback;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  if (it->second.empty() || *end != 0) throw std::runtime_error(where() + ": " + key + " is not a number");
  return v;
}

bool ManifestEntry::getSize(const std::string& key, int& w, int& h) const {
  auto it = params.find(key);
  // Leaves w and h untouched, so a caller can fill in defaults beforehand.
  if (it == params.end()) return false;
  auto parts = split(it->second, 'x');
  char* e1 = nullptr;
  char* e2 = nullptr;
  if (parts.size() == 2) {
    w = int(std::strtol(parts[0].c_str(), &e1, 10));
    h = int(std::strtol(parts[1].c_str(), &e2, 10));
  }
  // The count comes first: e1 and e2 are still null unless there were exactly two parts. "32x48"
  // passes; "32x", "32x48x2" and "0x48" throw.
  if (parts.size() != 2 || parts[0].empty() || parts[1].empty() || *e1 || *e2 || w <= 0 || h <= 0)
    throw std::runtime_error(where() + ": " + key + " must be WIDTHxHEIGHT, got " + it->second);
  return true;
}

std::vector<std::string> ManifestEntry::getList(const std::string& key) const {
  return split(get(key), ',');
}

std::string ManifestEntry::where() const {
  return "manifest line " + std::to_string(line) + " (" + path + ")";
}

Manifest Manifest::parse(const std::string& text) {
  Manifest m;
  std::set<std::string> seen;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Strips the carriage return of Windows line ends, which would otherwise stick to the last
    // value.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    size_t first = raw.find_first_not_of(" \t");
    // A '#' starts a comment only as the first visible character. The test precedes tokenize, so a
    // lone quote in a comment does no harm.
    if (first == std::string::npos || raw[first] == '#') continue;
    std::vector<std::string> tokens;
    try {
      tokens = tokenize(raw);
    } catch (const std::exception& e) {
      // tokenize does not know the line number, so it is added here.
      throw std::runtime_error("manifest line " + std::to_string(lineNo) + ": " + e.what());
    }
    if (tokens.size() < 2)
      throw std::runtime_error("manifest line " + std::to_string(lineNo) + ": expected a path and a recipe");
    ManifestEntry e;
    e.path = tokens[0];
    e.recipe = tokens[1];
    // Path and line are set before the checks below, whose messages use where().
    e.line = lineNo;
    // Two dots are refused anywhere in the path, even inside a name such as "a..b".
    if (e.path.empty() || e.path[0] == '/' || e.path.find("..") != std::string::npos ||
        (e.path.rfind("assets/", 0) != 0 && e.path.rfind("pebblemint/", 0) != 0))
      throw std::runtime_error(e.where() + ": paths must lie under assets/ or pebblemint/");
    for (size_t i = 2; i < tokens.size(); ++i) {
      size_t eq = tokens[i].find('=');
      if (eq == std::string::npos || eq == 0)
        throw std::runtime_error(e.where() + ": expected key=value, got " + tokens[i]);
      // Only the first '=' separates, so a value may contain more of them or be empty; a repeated
      // key keeps its last value.
      e.params[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
    }
    if (!seen.insert(e.path).second) throw std::runtime_error(e.where() + ": path listed twice");
    m._entries.push_back(std::move(e));
  }
  return m;
}

Manifest Manifest::read(const std::string& path) {
  return parse(readText(path));
}

// Returns a pointer into the manifest's own entries, so it is good only while the manifest lives
// unchanged; null means the path is not listed.
const ManifestEntry* Manifest::find(const std::string& path) const {
  for (const auto& e : _entries)
    if (e.path == path) return &e;
  return nullptr;
}

}  // namespace content
