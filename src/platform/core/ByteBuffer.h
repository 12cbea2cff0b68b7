#pragma once
// A growable byte array whose new bytes are left as they come from the
// allocator instead of being zeroed. Files read from the archive are tens of
// megabytes at real scale and every byte is written by the reader straight
// after the buffer grows, so zeroing them first only doubles the memory
// traffic. Whoever grows one must write every byte it then exposes.
#include <cstdint>
#include <memory>
#include <vector>

namespace qorin {

template <typename T>
class DefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <typename U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  // Value-less construction leaves the element default-initialised (for a
  // byte: unwritten) rather than value-initialised (zeroed).
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                        std::forward<Args>(args)...);
  }
};

using ByteBuffer = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

}  // namespace qorin
