/*
 * Releases a reference, deleting the object once the count drops below one.
 */
#include "anim/HavokObjects.h"

namespace qorin {

void hkReferencedObject::removeReference() {
  if (--referenceCount_ < 1) delete this;
}

}  // namespace qorin
