// The end of a subcommand's option parsing, the same for every subcommand.
#pragma once

#include <string>

namespace aquaturn::tools {

// `verdict` is what the parser said: "" (go on), "help" (the usage goes to standard output,
// exit status 0) or what is wrong (standard error: "aquaturn NAME: VERDICT", exit status 2).
// Returns the exit status, or -1 when the command goes on.
int OptionsOutcome(const char* name, const std::string& verdict, const char* usage);

}  // namespace aquaturn::tools
