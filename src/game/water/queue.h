// Fixed-capacity ring buffer; a full or empty queue refuses with a log line, never grows.
#pragma once

#include <vector>

#include "engine/log.h"

namespace aquaturn {

template <class T>
class Queue {
 public:
  explicit Queue(int capacity) : _capacity(capacity), _array(static_cast<std::size_t>(capacity)) {}

  void Clear() {
    _front = 0;
    _rear = -1;
    _count = 0;
  }

  void Enqueue(const T& item) {
    if (_count == _capacity) {
      engine::Log::Error("Enqueue full");
      return;
    }
    // The next place, wrapping at the end; a compare, not a division, on every visit.
    _rear = _rear + 1 == _capacity ? 0 : _rear + 1;
    _array[static_cast<std::size_t>(_rear)] = item;
    ++_count;
  }

  void Dequeue() {
    if (_count == 0) {
      engine::Log::Error("Dequeue empty");
      return;
    }
    _front = _front + 1 == _capacity ? 0 : _front + 1;
    --_count;
  }

  const T& Peek() const {
    if (_count == 0) {
      engine::Log::Error("Peek empty");
      return _array[0];
    }
    return _array[static_cast<std::size_t>(_front)];
  }

  int Size() const { return _count; }
  bool IsEmpty() const { return _count == 0; }
  bool IsFull() const { return _count == _capacity; }

 private:
  int _capacity;
  std::vector<T> _array;
  int _front = 0;
  int _rear = -1;
  int _count = 0;
};

}  // namespace aquaturn
