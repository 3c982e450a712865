// The test program's operator new, counting every allocation; the storage is malloc's.
//
// Every plain form of new and delete is replaced, so that all of them meet the same malloc and
// free (a sanitizer's own forms would not match ours). The aligned forms keep the library's.
#include "game/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> allocations{0};
std::atomic<std::size_t> largest{0};  // 0: no limit

void* Allocate(std::size_t size) noexcept {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t limit = largest.load(std::memory_order_relaxed);
  if (limit != 0 && size > limit) return nullptr;  // as a machine out of memory answers
  return std::malloc(size != 0 ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace aquaturn::testing {

long long AllocationCount() { return allocations.load(std::memory_order_relaxed); }

AllocationLimit::AllocationLimit(std::size_t largest_bytes)
    : before_(largest.exchange(largest_bytes)) {}
AllocationLimit::~AllocationLimit() { largest.store(before_); }

}  // namespace aquaturn::testing
