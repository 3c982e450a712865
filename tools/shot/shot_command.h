// `aquaturn shot`: PNG pictures of a headless run, drawn by the GPU renderer off screen.
#pragma once

namespace aquaturn::tools {

// `aquaturn shot [run options] --at T1,T2,... --out DIR [--width W] [--height H] [--json]`;
// argv[0] is "shot". Plays like `aquaturn run` and writes DIR/shot_<T>.png (T with two
// decimals) after the first frame whose game time reaches each T. Returns 0 when every picture
// was written, 1 when drawing or writing failed, 2 on a usage or data error (stderr says why).
int ShotCommand(int argc, char** argv);

}  // namespace aquaturn::tools
