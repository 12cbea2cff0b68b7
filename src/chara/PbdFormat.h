#pragma once
// The bone deformer (".pbd"): a u32 deformer count d, d deformer headers,
// the tree nodes, then each deformer's bone block at the offset its header
// gives. A bone block: a u32 bone count m, m i16 name offsets (from the start
// of the block), the m matrices from the first multiple of 4 at or after
// 4 + 2m, then the names. All little-endian. The reader and the writer under
// tools/ share these numbers.
#include <cstddef>
#include <cstdint>

namespace qorin::pbd {

constexpr size_t kDeformerCountAt = 0;  // u32
constexpr size_t kDeformersAt = 4;

// A deformer header.
constexpr size_t kDeformerSize = 8;
constexpr size_t kDeformerRaceAt = 0;       // i16 race code
constexpr size_t kDeformerNodeAt = 2;       // i16 tree node index
constexpr size_t kDeformerBoneBlockAt = 4;  // u32 offset from the start of the file

// A tree node: its parent, two i16 nobody reads, the deformer header at it.
constexpr size_t kNodeSize = 8;
constexpr size_t kNodeParentAt = 0;  // i16, negative for the root
constexpr size_t kNodeHeaderAt = 6;  // i16 deformer header index

// A bone block, offsets from its start.
constexpr size_t kBoneCountAt = 0;  // u32
constexpr size_t kBoneNamesAt = 4;  // m x i16
constexpr size_t kBoneNameOffsetSize = 2;
constexpr size_t kMatrixRows = 3;
constexpr size_t kMatrixColumns = 4;
constexpr size_t kMatrixRowSize = kMatrixColumns * 4;  // f32 each
constexpr size_t kMatrixSize = kMatrixRows * kMatrixRowSize;

constexpr uint64_t deformerAt(uint64_t index) { return kDeformersAt + kDeformerSize * index; }
// Where the nodes start after `declared` deformer headers.
constexpr uint64_t nodesAt(uint64_t declared) { return deformerAt(declared); }
constexpr uint64_t boneNameOffsetAt(uint64_t bone) { return kBoneNamesAt + kBoneNameOffsetSize * bone; }
// Where the matrices of a block of m bones start: the first multiple of 4 at
// or after the end of the name offsets.
constexpr uint64_t matricesAt(uint64_t boneCount) { return (boneNameOffsetAt(boneCount) + 3) & ~uint64_t(3); }
constexpr uint64_t matrixAt(uint64_t boneCount, uint64_t bone) { return matricesAt(boneCount) + kMatrixSize * bone; }
constexpr size_t matrixElementAt(size_t row, size_t column) { return kMatrixRowSize * row + 4 * column; }

}  // namespace qorin::pbd
