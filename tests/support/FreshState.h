#pragma once
// A test's own process state: a fresh context bound from the fixture's start
// (archive, caches, stores, device, dialogs, file system, message boxes...),
// dropped at its end, and made afresh whenever a test starts over in a loop.
// Declare it as the fixture's first member, so it outlives what it holds.
#include <optional>

#include "platform/core/ProcessContext.h"

namespace qorin::test {

class FreshState {
 public:
  FreshState() { startAfresh(); }
  void startAfresh() {
    context_.reset();
    context_.emplace();
  }
  ProcessContext& context() { return context_->context(); }

 private:
  std::optional<FreshContext> context_;
};

}  // namespace qorin::test
