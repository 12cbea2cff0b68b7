#pragma once
// A weapon shown on its own: one body model of a numbered weapon family, with
// one variant. Some weapon families share variant files and materials with
// the family 50 numbers below.
#include "chara/CQorinCharactorBody.h"

namespace qorin {

class CQorinCharactorWeapon : public CQorinCharactorBody {
 public:
  CQorinCharactorWeapon();
};

}  // namespace qorin
