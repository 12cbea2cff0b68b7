/*
 * Decides whether picture bytes, held in memory or in a file, look complete by checking only the
 * first and last bytes (up to kEndBytes each) against the format's start and end markers.
 * isWholePicture cuts both ends from a span, and isWholePictureFile reads them from an open
 * descriptor with pread. Both hand the ends and the full size to wholeByEnds, which holds the
 * per-format rules. No other part of the file is read.
 */
#include "app/capture/WholePicture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace qorin::app {

namespace {

// What the checks read of each end of a file.
constexpr size_t kEndBytes = 12;

constexpr std::array<uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The IEND chunk: length 0, type, and the CRC of the type.
constexpr std::array<uint8_t, 12> kPngEnd{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
constexpr uint8_t kGifTrailer = 0x3B;

// False when bytes is shorter than start, so std::equal never reads past the end of the span.
bool startsWith(std::span<const uint8_t> bytes, std::span<const uint8_t> start) {
  return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

// head: the first bytes of the file, tail: its last (up to kEndBytes each).
bool wholeByEnds(std::span<const uint8_t> head, std::span<const uint8_t> tail, uint64_t size, PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      // The size of at least 20 (8 signature bytes plus the 12-byte IEND chunk) keeps the two
      // markers from overlapping. Once size is at least 12, tail always has exactly 12 bytes, so
      // the size check on tail cannot fail on its own.
      return size >= kPngSignature.size() + kPngEnd.size() && startsWith(head, kPngSignature) &&
             tail.size() == kPngEnd.size() && std::equal(kPngEnd.begin(), kPngEnd.end(), tail.begin());
    case PictureFormat::Webp: {
      if (size < 20 || head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
          std::memcmp(head.data() + 8, "WEBP", 4) != 0)
        return false;
      // The little-endian RIFF size counts every byte after the first 8. A 1000-byte file must
      // declare 992. The sum is done in 64 bits, so a declared 0xFFFFFFFF cannot wrap.
      const uint32_t riffSize = uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
                                uint32_t(head[7]) << 24;
      return uint64_t(riffSize) + 8 == size;
    }
    case PictureFormat::Gif:
      // tail.back() is the file's last byte. An empty tail is rejected first, so back() is never
      // called on an empty span.
      return size >= 14 && head.size() >= 6 && std::memcmp(head.data(), "GIF8", 4) == 0 && !tail.empty() &&
             tail.back() == kGifTrailer;
  }
  // Reached only for a format value outside the named cases.
  return false;
}

}  // namespace

bool isWholePicture(std::span<const uint8_t> bytes, PictureFormat format) {
  // For inputs shorter than kEndBytes, head and tail are the same whole span. A 5-byte input gives
  // two 5-byte views of it.
  const size_t ends = std::min(bytes.size(), kEndBytes);
  return wholeByEnds(bytes.first(ends), bytes.last(ends), bytes.size(), format);
}

bool isWholePictureFile(const std::string& path, PictureFormat format) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  std::array<uint8_t, kEndBytes> head{}, tail{};
  // Only a regular file goes on. A failed fstat or a directory leaves read false and ends at 0.
  bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const size_t ends = read ? size_t(std::min<uint64_t>(uint64_t(st.st_size), kEndBytes)) : 0;
  // The tail is read from st_size - ends. For a file shorter than 12 bytes, both reads cover the
  // whole file. A short read, such as from a file that shrank after fstat, makes the result false.
  // The descriptor is closed on every path after a successful open.
  read = read && ::pread(fd, head.data(), ends, 0) == ssize_t(ends) &&
         ::pread(fd, tail.data(), ends, st.st_size - off_t(ends)) == ssize_t(ends);
  ::close(fd);
  // Both arrays are trimmed to ends, so wholeByEnds sees only the bytes read and not the
  // zero-filled rest.
  return read && wholeByEnds(std::span(head).first(ends), std::span(tail).first(ends), uint64_t(st.st_size), format);
}

}  // namespace qorin::app
