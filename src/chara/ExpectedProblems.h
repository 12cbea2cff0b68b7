#pragma once
// Which failed loads of a character are the game's own and no news to the
// user: an animation path that still holds the load table's "*" (it names no
// file), and the model of an equipment slot of set 0 (a slot with nothing in
// it). `render`'s warnings and the window's status line leave both out.
#include "resource/FileProblems.h"

namespace qorin {

bool isExpectedFileProblem(const FileProblemRecord& record);

}  // namespace qorin
