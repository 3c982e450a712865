// Files read back whole by the tests and benchmarks, as they are on the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace aquaturn::test {

// The bytes of a file as they are ("" when it cannot be read).
inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The same as the byte vector that parsers of binary files take.
inline std::vector<std::uint8_t> SlurpBytes(const std::filesystem::path& path) {
  const std::string bytes = Slurp(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace aquaturn::test
