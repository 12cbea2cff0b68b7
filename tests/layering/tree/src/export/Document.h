#pragma once
// Layering fixture: everything below export.
#include "anim/CQorinSkeleton.h"
#include "export/Other.h"
#include "render/RenderFrame.h"
