/*
 * Any animation path still holding the pattern counts as expected whatever failed; an unset
 * equipment path only when missing.
 */
#include "chara/ExpectedProblems.h"

#include "chara/CharaPaths.h"
#include "chara/PapLoadTable.h"

namespace qorin {

bool isExpectedFileProblem(const FileProblemRecord& record) {
  if (isAnimationPattern(record.path)) return true;
  return record.problem == FileProblem::Missing && isUnsetEquipmentPath(record.path);
}

}  // namespace qorin
