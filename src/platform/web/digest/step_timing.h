// The fixed step on the full board, timed in this build's WebAssembly under node.
#pragma once

#include <string>

namespace aquaturn::web {

// The same water as the native aquaturn_bench BM_FixedStep/N: the full 6 x 7 board with
// `particles` in its channels, emission off, bowls that never fill, 20 steps of warm-up; then
// `blocks` blocks of 50 steps, each block from the warm-up's snapshot again so the water never
// settles. Returns the median microseconds of one step over the blocks, or a negative value
// with `error` when the board cannot be built.
double TimeFullBoardStep(const std::string& data_dir, const std::string& masks_dir, int particles,
                         int blocks, std::string* error);

}  // namespace aquaturn::web
