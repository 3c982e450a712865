// The interface font the build bakes (aquaturn font), as the tests of drawing read it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "render/ui_font_atlas.h"

namespace aquaturn::test {

inline std::string BuildFontPath() { return std::string(AQUATURN_FONT_DIR) + "/font.atlas"; }

// Its bytes ("" when the build has not made it).
inline std::vector<std::uint8_t> BuildFontBytes() { return SlurpBytes(BuildFontPath()); }

// Parsed; an empty atlas and a test failure when it does not parse.
inline render::FontAtlas BuildFont() {
  std::string error;
  auto atlas = render::FontAtlas::Parse(BuildFontBytes(), BuildFontPath(), &error);
  EXPECT_TRUE(atlas) << error;
  return atlas ? *atlas : render::FontAtlas{};
}

}  // namespace aquaturn::test
