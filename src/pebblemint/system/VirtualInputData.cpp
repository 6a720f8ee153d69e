/*
 * Reads the table asset as a copy; text() keeps each byte unchanged as one char.
 */
#include "pebblemint/system/VirtualInputData.h"

#include "platform/assets/Assets.h"

std::vector<uint8_t> VirtualInputData::bytes() {
  auto b = platform::Assets::getBytes(ASSET_ID);
  return b ? *b : std::vector<uint8_t>{};
}

std::string VirtualInputData::text() {
  auto b = bytes();
  return std::string(b.begin(), b.end());
}
