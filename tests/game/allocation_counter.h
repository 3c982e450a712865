// Counts the test program's heap allocations (the global operator new is replaced).
#pragma once

#include <cstddef>

namespace aquaturn::testing {

// Allocations made through operator new since the program started.
long long AllocationCount();

// While it lives, every allocation above `largest_bytes` fails (operator new throws
// std::bad_alloc), as on a machine with little memory left.
class AllocationLimit {
 public:
  explicit AllocationLimit(std::size_t largest_bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;

 private:
  std::size_t before_;
};

}  // namespace aquaturn::testing
