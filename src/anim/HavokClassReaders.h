#pragma once
// The member readers of the Havok object classes. Each reads its base part
// first, then tests the bits of its own members in order, from the member base
// of its class as the block declares it, and reads every present member in the
// encoding of its kind. Absent members keep their construction values.
#include "anim/HavokObjects.h"
#include "anim/HavokTagReader.h"

namespace qorin {

void readReferencedObject(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkReferencedObject& target);
void readAnimation(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaAnimation& target);
void readSplineCompressedAnimation(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap,
                                   hkaSplineCompressedAnimation& target);
void readAnimationBinding(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaAnimationBinding& target);
void readAnimationContainer(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaAnimationContainer& target);
void readSkeleton(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaSkeleton& target);
void readSkeletonMapper(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaSkeletonMapper& target);
void readSkeletonMapperData(HavokTagReader& reader, TagCursor& cursor, ByteView bitmap, hkaSkeletonMapperData& target);

// Array encodings shared with the root-level reader.
void readIntArray(TagCursor& cursor, std::vector<int32_t>& out);
void readObjectReferenceArray(TagCursor& cursor, std::vector<int32_t>& out);

}  // namespace qorin
