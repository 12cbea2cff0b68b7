#pragma once
// What a model needs from the character that owns it: the skinning matrix of
// each bone its bone tables name, the full game path of each material, and
// the stain of the slot's materials. A character implements it; tests use a
// stand-in.
#include <string>

#include "platform/math/MathTypes.h"

namespace qorin {

class ModelOwner {
 public:
  virtual ~ModelOwner() = default;
  // The bone's index in the skeleton whose bone names this slot's bone tables
  // use, or negative when the slot has no skeleton or it has no such bone.
  virtual int findJoint(int slot, const char* boneName) = 0;
  // The bone's skinning matrix (row-vector convention).
  virtual void getJointMatrix(int slot, int bone, Matrix& out) = 0;
  // path holds the material name from the model on entry and the full game
  // path of the material on return; fileName is the name's part after the
  // last '/'.
  virtual void resolveMaterialPath(std::string& path, int slot, const char* fileName) = 0;
  // The stain for this slot's materials (0 when none).
  virtual int getStainId(int slot) = 0;
};

}  // namespace qorin
