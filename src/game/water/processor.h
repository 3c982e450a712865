// What the processor the game runs on offers of the wider vector units, asked once. The contact
// pass compiles its wide forms for these and takes them only where the processor has them.
#pragma once

namespace aquaturn {

struct ProcessorFeatures {
  bool avx = false;
  bool avx2 = false;
  bool popcnt = false;
};

// Every answer is no where the game is not built for x86-64 with GCC or clang (the browser).
const ProcessorFeatures& ThisProcessor();

}  // namespace aquaturn

// The code between AQUATURN_BEGIN_TARGET("avx") and AQUATURN_END_TARGET is compiled for the
// named units (GCC's or clang's target names, comma-separated in one string); it may run only
// where ThisProcessor() has them.
#define AQUATURN_PRAGMA_TEXT(text) #text
#if defined(__clang__)
#define AQUATURN_BEGIN_TARGET(units) \
  _Pragma(AQUATURN_PRAGMA_TEXT(      \
      clang attribute push(__attribute__((target(units))), apply_to = function)))
#define AQUATURN_END_TARGET _Pragma("clang attribute pop")
#else
#define AQUATURN_BEGIN_TARGET(units) \
  _Pragma("GCC push_options") _Pragma(AQUATURN_PRAGMA_TEXT(GCC target(units)))
#define AQUATURN_END_TARGET _Pragma("GCC pop_options")
#endif
