#pragma once
// The viewer's process state, owned by one object: the archive with its index
// and file caches, the sheet caches, the shader packages and stores, the race
// tables, the device, the dialogs' choice, the shell's camera, the platform's
// file system and key source. Each piece is made in the bound context the
// first time it is asked for and destroyed with that context, the last made
// first. The application makes one context for its run and binds it; a test
// binds a fresh one, so nothing carries over from one test to the next. With
// no context bound the process's own default context holds the state (the
// tools and the fuzz targets, which make one world and keep it).
//
//   ProcessContext context;
//   ContextScope bound(context);
//   ... gameArchive() and the rest now live in context ...
#include <cstddef>
#include <memory>
#include <vector>

namespace qorin {

class ProcessContext {
 public:
  ProcessContext() = default;
  ~ProcessContext();
  ProcessContext(const ProcessContext&) = delete;
  ProcessContext& operator=(const ProcessContext&) = delete;

  // Drops every piece read from the game's files (a type that declares
  // `static constexpr bool kGameData = true;`: the archive, the sheet and
  // table caches, the shader packages...), the last made first; the next
  // use reads them from whatever game folder is set then. Whoever keeps
  // objects made from them (a character) drops those first.
  void forgetGameData();

  // The context's piece of state of this type, made on first use.
  template <class State>
  State& get() {
    const size_t slot = slotOf<State>();
    if (slot < slots_.size() && slots_[slot]) return *static_cast<State*>(slots_[slot]->object());
    auto holder = std::make_unique<HolderOf<State>>();
    State& state = holder->state;
    if (slots_.size() <= slot) slots_.resize(slot + 1);
    slots_[slot] = std::move(holder);
    made_.push_back(slot);
    return state;
  }

 private:
  struct Holder {
    virtual ~Holder() = default;
    virtual void* object() = 0;
    virtual bool gameData() const = 0;
  };
  template <class State>
  static constexpr bool isGameData = requires { State::kGameData; };
  template <class State>
  struct HolderOf : Holder {
    State state{};
    void* object() override { return &state; }
    bool gameData() const override { return isGameData<State>; }
  };

  static size_t nextSlot();
  template <class State>
  static size_t slotOf() {
    static const size_t slot = nextSlot();
    return slot;
  }

  std::vector<std::unique_ptr<Holder>> slots_;
  std::vector<size_t> made_;  // slots in the order their state was made
};

// The bound context, or the process's default one when none is bound.
ProcessContext& currentContext();

// Binds a context for its own lifetime; the one bound before comes back after.
class ContextScope {
 public:
  explicit ContextScope(ProcessContext& context);
  ~ContextScope();
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  ProcessContext* previous_;
};

// A fresh context, bound while it lives: what a test starts from.
class FreshContext {
 public:
  ProcessContext& context() { return context_; }

 private:
  ProcessContext context_;
  ContextScope scope_{context_};
};

}  // namespace qorin
