// Whether a build setting is a plain internet host name, so pages open on the studio's site only.
#pragma once

#include <string>

namespace aquaturn {

// Labels of 1 to 63 letters, digits and inner hyphens, joined by single dots, 253 characters at
// most: "www.aquaturn.example" is one; "", ".", "..", "a..b", "-a.b", "a/b" and "a:80" are not.
bool IsHostName(const std::string& host);

}  // namespace aquaturn
