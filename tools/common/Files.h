// Reading and writing whole files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// The file's bytes; throws std::runtime_error naming the path when it cannot be read.
std::vector<uint8_t> readFile(const std::string& path);
std::string readText(const std::string& path);
// Writes the bytes through a temporary file and a rename, so that a reader never sees half a file;
// creates missing folders. Leaves the file untouched (and its time stamp too) when it already holds
// exactly these bytes.
void writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);
void writeTextAtomic(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

}  // namespace content
