// PNG files of the command line's pictures (masks, shots, the contact sheet).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aquaturn::tools {

// Writes 8-bit pixels, rows from the top, `channels` 3 (RGB) or 4 (RGBA); false on failure.
bool WritePng(const std::string& path, int width, int height, int channels,
              const std::uint8_t* pixels);

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top
};

// Reads a PNG as RGBA; an empty image when it cannot be read.
Image ReadPng(const std::string& path);

}  // namespace aquaturn::tools
