// The end of a subcommand's option parsing.
#include "common/options.h"

#include <iostream>

namespace aquaturn::tools {

int OptionsOutcome(const char* name, const std::string& verdict, const char* usage) {
  if (verdict.empty()) return -1;
  if (verdict == "help") {
    std::cout << usage;
    return 0;
  }
  std::cerr << "aquaturn " << name << ": " << verdict << "\n";
  return 2;
}

}  // namespace aquaturn::tools
