#include "resource/CQorinBuffer.h"

#include "archive/GameArchive.h"
#include "platform/core/Trace.h"
#include "resource/FileProblems.h"

namespace qorin {

// The destructor runs the base release only: a derived object has already run
// its own release in its destructor, since virtual calls no longer reach it here.
CQorinBuffer::~CQorinBuffer() { CQorinBuffer::release(); }

void CQorinBuffer::release() {
  bytes_.clear();
  bytes_.shrink_to_fit();
  bytesDropped_ = false;
  hasData_ = false;
  name_.clear();
  key_ = ArchiveKey{0, 0, 0, 0, 0};
}

void CQorinBuffer::parse() {}

void CQorinBuffer::dropBytes() {
  ByteBuffer().swap(bytes_);
  bytesDropped_ = true;
}

void CQorinBuffer::setData(ByteBuffer bytes) {
  release();
  size_ = static_cast<uint32_t>(bytes.size());
  bytes_ = std::move(bytes);
  hasData_ = true;
  parse();
}

void CQorinBuffer::load(const char* path) {
  ByteBuffer bytes;
  if (readFile(path, bytes) == kEntryNone) {
    debugTrace("Error! Load buffer: %hs\r\n", path);
    noteFileProblem(path, FileProblem::Missing);
    return;
  }
  if (bytes.size() <= 16) {
    noteFileProblem(path, FileProblem::Damaged);
    return;
  }
  setData(std::move(bytes));
  debugTrace("Load buffer: %hs\r\n", path);
  if (!parsedIntact()) noteFileProblem(path, FileProblem::Damaged);
  name_ = path;
  resolvePath(path, key_);
}

}  // namespace qorin
