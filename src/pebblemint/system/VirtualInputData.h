#pragma once
// VirtualInputData: the region table of GraphicVirtualInput, eleven lines "name = x y width
// height" ended by CR LF (base, thumb, a, b, c, down, left, right, up, x, y).
#include <cstdint>
#include <string>
#include <vector>

class VirtualInputData {
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/virtualinput/virtual-input.txt";
  // The bytes of the table (empty when the asset is missing).
  static std::vector<uint8_t> bytes();
  static std::string text();
};
