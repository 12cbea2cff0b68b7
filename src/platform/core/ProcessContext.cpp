#include "platform/core/ProcessContext.h"

#include <atomic>
#include <cstddef>

namespace qorin {
namespace {

ProcessContext* bound = nullptr;

}  // namespace

ProcessContext::~ProcessContext() {
  // Later pieces may hold on to earlier ones (a character's textures to the
  // device state): they go first. Their destructors see this context bound,
  // and a piece one of them asks for again is made and dropped in turn.
  ProcessContext* const outer = bound;
  bound = this;
  while (!made_.empty()) {
    const size_t slot = made_.back();
    made_.pop_back();
    std::unique_ptr<Holder> piece = std::move(slots_[slot]);
    piece.reset();
  }
  bound = outer == this ? nullptr : outer;
}

void ProcessContext::forgetGameData() {
  ProcessContext* const outer = bound;
  bound = this;
  for (size_t i = made_.size(); i-- > 0;) {
    const size_t slot = made_[i];
    if (!slots_[slot] || !slots_[slot]->gameData()) continue;
    made_.erase(made_.begin() + static_cast<std::ptrdiff_t>(i));
    std::unique_ptr<Holder> piece = std::move(slots_[slot]);
    piece.reset();
  }
  bound = outer;
}

size_t ProcessContext::nextSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

ProcessContext& currentContext() {
  if (bound) return *bound;
  // Never destroyed: what it holds may reach device objects after the
  // device's own statics are gone.
  static ProcessContext* fallback = new ProcessContext;
  return *fallback;
}

ContextScope::ContextScope(ProcessContext& context) : previous_(bound) { bound = &context; }

ContextScope::~ContextScope() { bound = previous_; }

}  // namespace qorin
