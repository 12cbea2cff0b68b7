#pragma once
// A monster: one body model of a numbered monster family, with one variant.
#include "chara/CQorinCharactorBody.h"

namespace qorin {

class CQorinCharactorMonster : public CQorinCharactorBody {
 public:
  CQorinCharactorMonster();
};

}  // namespace qorin
