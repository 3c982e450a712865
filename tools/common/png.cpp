// The one place that compiles the image library, for every subcommand.
#include "common/png.h"

#include "platform/common/replace_file.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace aquaturn::tools {

bool WritePng(const std::string& path, int width, int height, int channels,
              const std::uint8_t* pixels) {
  // Encoded in memory, then the file is replaced whole: a picture is never left half written.
  std::string bytes;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &bytes, width, height, channels, pixels, width * channels) ==
      0) {
    return false;
  }
  std::string error;
  return platform::ReplaceFile(path, bytes, &error, false);
}

Image ReadPng(const std::string& path) {
  Image image;
  int n = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &image.width, &image.height, &n, 4);
  if (!pixels) return {};
  image.rgba.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(pixels);
  return image;
}

}  // namespace aquaturn::tools
