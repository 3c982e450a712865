// The `aquaturn masks` subcommand: writes the pipe collision masks and optional PNG previews.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "masks/pipe_masks.h"

// Static, so that another tool defining the stb implementation cannot clash with this one.

#include "common/png.h"
#include "platform/common/replace_file.h"

namespace aquaturn::tools {
namespace {

constexpr MaskShape kShapes[] = {MaskShape::kBend, MaskShape::kJunction, MaskShape::kCross};
constexpr int kPreviewScale = 4;  // preview pixels per mask pixel, so one pixel is visible

constexpr const char* kUsage =
    "usage: aquaturn masks --out DIR [--preview DIR]\n"
    "Writes the pipe collision masks bend.mask, junction.mask and cross.mask (150 x 150 pixels,\n"
    "2 bytes each, 45000 bytes per file) into DIR, creating it. Each mask is checked first.\n"
    "  --out DIR      directory for the .mask files\n"
    "  --preview DIR  also write bend.png, junction.png and cross.png there: free pixels\n"
    "                 coloured by their normal (hue = direction), walls dark (lighter = nearer\n"
    "                 their free pixel), scaled up 4x, top of the image = top of the cell\n"
    "  --help         print this and exit\n";

struct Options {
  std::string out_dir;
  std::string preview_dir;
  bool help = false;
};

// Parses the arguments after argv[0]; returns "" or the error line.
std::string ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    std::string* value = nullptr;
    std::string_view name = arg;
    std::string_view inline_value;
    bool has_inline = false;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inline_value = arg.substr(eq + 1);
      has_inline = true;
    }
    if (name == "--out") value = &options.out_dir;
    if (name == "--preview") value = &options.preview_dir;
    if (value == nullptr) return "unknown argument '" + std::string(arg) + "'";
    if (has_inline) {
      *value = std::string(inline_value);
    } else if (i + 1 < argc) {
      *value = argv[++i];
    } else {
      return std::string(name) + " needs a directory";
    }
    if (value->empty()) return std::string(name) + " needs a directory";
  }
  if (!options.help && options.out_dir.empty()) return "--out DIR is required";
  return "";
}

bool MakeDirectory(const std::filesystem::path& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error || !std::filesystem::is_directory(dir, error)) {
    std::cerr << "masks: cannot create directory " << dir.string() << ": "
              << (error ? error.message() : std::string("not a directory")) << "\n";
    return false;
  }
  return true;
}

// Replaced whole: a build interrupted while writing never leaves a short mask behind.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::string error;
  if (!platform::ReplaceFile(
          path.string(),
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error,
          false)) {
    std::cerr << "masks: cannot write " << path.string() << ": " << error << "\n";
    return false;
  }
  return true;
}

// Hue from the normal's angle (code 0 = +y red, then clockwise through yellow, green, blue), so
// a smooth field shows as smooth colour and a wrong normal stands out.
void NormalColour(int code, std::uint8_t* rgb) {
  const double h = code * 6.0 / 256.0;  // sector 0..6
  const double s = 0.7;
  const double v = 0.95;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1.0 - s);
  const double q = v * (1.0 - s * f);
  const double t = v * (1.0 - s * (1.0 - f));
  double r = v, g = t, b = p;
  switch (sector) {
    case 0:
      r = v;
      g = t;
      b = p;
      break;
    case 1:
      r = q;
      g = v;
      b = p;
      break;
    case 2:
      r = p;
      g = v;
      b = t;
      break;
    case 3:
      r = p;
      g = q;
      b = v;
      break;
    case 4:
      r = t;
      g = p;
      b = v;
      break;
    default:
      r = v;
      g = p;
      b = q;
      break;
  }
  rgb[0] = static_cast<std::uint8_t>(std::lround(r * 255.0));
  rgb[1] = static_cast<std::uint8_t>(std::lround(g * 255.0));
  rgb[2] = static_cast<std::uint8_t>(std::lround(b * 255.0));
}

bool WritePreview(const std::filesystem::path& path, const std::vector<std::uint8_t>& mask) {
  constexpr int side = kMaskSize * kPreviewScale;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(side) * side * 3);
  for (int col = 0; col < kMaskSize; ++col) {
    for (int row = 0; row < kMaskSize; ++row) {
      const int b0 = mask[MaskOffset(col, row)];
      const int b1 = mask[MaskOffset(col, row) + 1];
      std::uint8_t rgb[3];
      if (b0 == kFreePixel) {
        NormalColour(b1, rgb);
      } else {
        // Dark, a little lighter close to the free pixel it names (distance in pixels).
        const double distance = std::hypot(b0 - col, b1 - row);
        const auto level = static_cast<std::uint8_t>(16.0 + 48.0 * std::exp(-distance / 24.0));
        rgb[0] = level;
        rgb[1] = level;
        rgb[2] = static_cast<std::uint8_t>(level + 10);
      }
      // Image rows run top to bottom, mask rows bottom to top.
      const int top = (kMaskSize - 1 - row) * kPreviewScale;
      for (int dy = 0; dy < kPreviewScale; ++dy) {
        for (int dx = 0; dx < kPreviewScale; ++dx) {
          const std::size_t at =
              (static_cast<std::size_t>(top + dy) * side + col * kPreviewScale + dx) * 3;
          image[at] = rgb[0];
          image[at + 1] = rgb[1];
          image[at + 2] = rgb[2];
        }
      }
    }
  }
  errno = 0;
  if (!WritePng(path, side, side, 3, image.data())) {
    std::cerr << "masks: cannot write " << path.string() << ": "
              << (errno != 0 ? std::strerror(errno) : "PNG encoding failed") << "\n";
    return false;
  }
  return true;
}

}  // namespace

int MasksCommand(int argc, char** argv) {
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) {
    std::cerr << "masks: " << error << "\n" << kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  const std::filesystem::path out_dir = options.out_dir;
  if (!MakeDirectory(out_dir)) return 1;
  const std::filesystem::path preview_dir = options.preview_dir;
  if (!options.preview_dir.empty() && !MakeDirectory(preview_dir)) return 1;

  for (const MaskShape shape : kShapes) {
    const std::string name = MaskShapeName(shape);
    const std::vector<std::uint8_t> mask = GenerateMask(shape);
    if (const std::string fault = CheckMask(mask, shape); !fault.empty()) {
      std::cerr << "masks: the generated " << name << " mask is unsound, not written: " << fault
                << "\n";
      return 1;
    }
    const std::filesystem::path path = out_dir / (name + ".mask");
    if (!WriteFile(path, mask)) return 1;
    std::cout << "wrote " << path.string() << "\n";
    if (!options.preview_dir.empty()) {
      const std::filesystem::path png = preview_dir / (name + ".png");
      if (!WritePreview(png, mask)) return 1;
      std::cout << "wrote " << png.string() << "\n";
    }
  }
  return 0;
}

}  // namespace aquaturn::tools
