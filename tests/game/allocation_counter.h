// Counts the test program's heap allocations (the global operator new is replaced).
#pragma once

namespace aquaturn::testing {

// Allocations made through operator new since the program started.
long long AllocationCount();

}  // namespace aquaturn::testing
