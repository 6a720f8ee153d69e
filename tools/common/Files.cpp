/*
 * Loads whole files into memory and replaces them in one step; the text versions only convert and
 * hand over to the byte versions, so the skip and rename logic exists once.
 */
#include "Files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace content {

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path) {
  auto bytes = readFile(path);
  return std::string(bytes.begin(), bytes.end());
}

bool fileExists(const std::string& path) {
  return std::filesystem::is_regular_file(path);
}

void writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
  namespace fs = std::filesystem;
  if (fileExists(path)) {
    std::error_code ec;
    // The sizes are compared first, so the old content is read only when they match.
    if (fs::file_size(path, ec) == bytes.size() && readFile(path) == bytes) return;
  }
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  // Lies beside the target, so the rename stays within one folder; the process id keeps two
  // running tools from sharing the name.
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + tmp);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + tmp);
  }
  // The block above has closed the stream, so its buffer is written out before the name changes.
  fs::rename(tmp, path);
}

void writeTextAtomic(const std::string& path, const std::string& text) {
  writeFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace content
