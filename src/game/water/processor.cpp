// The processor check behind the contact pass's wide forms.
#include "game/water/processor.h"

namespace aquaturn {

const ProcessorFeatures& ThisProcessor() {
  static const ProcessorFeatures features = [] {
    ProcessorFeatures f;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    f.avx = __builtin_cpu_supports("avx") != 0;
    f.avx2 = __builtin_cpu_supports("avx2") != 0;
    f.popcnt = __builtin_cpu_supports("popcnt") != 0;
#endif
    return f;
  }();
  return features;
}

}  // namespace aquaturn
