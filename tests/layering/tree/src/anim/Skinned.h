#pragma once
// Layering fixture: the buffer header is allowed, the model header is not.
#include "resource/CQorinBuffer.h"
#include "resource/CQorinModel.h"
