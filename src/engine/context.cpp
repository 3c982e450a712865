// The contexts: the values each game has its own of, and which context runs on a thread.
#include "engine/context.h"

#include <memory>

namespace engine {
namespace context_detail {

constinit thread_local Context* current = nullptr;

namespace {
// Filled while the program's statics are set up, read-only after.
std::vector<SlotType>& Types() {
  static std::vector<SlotType> types;
  return types;
}
}  // namespace

int Register(SlotType type) {
  Types().push_back(type);
  return static_cast<int>(Types().size()) - 1;
}

Context& ThreadContext() {
  thread_local std::unique_ptr<Context> own;
  if (!own) own = std::make_unique<Context>(nullptr);
  return *own;
}

}  // namespace context_detail

Context::Context(Context* parent) : parent_(parent) { Grow(); }

Context::~Context() {
  const auto& types = context_detail::Types();
  for (std::size_t i = slots_.size(); i-- > 0;) types[i].destroy(slots_[i]);
  if (context_detail::current == this) context_detail::current = nullptr;
}

void Context::Grow() {
  const auto& types = context_detail::Types();
  slots_.reserve(types.size());
  for (std::size_t i = slots_.size(); i < types.size(); ++i)
    slots_.push_back(types[i].make(types[i].initial));
}

}  // namespace engine
