/*
 * Hands out the orbit camera kept in the current process context.
 */
#include "app/shell/OrbitCamera.h"

#include "platform/core/ProcessContext.h"

namespace qorin::app {

OrbitCamera& orbitCamera() { return currentContext().get<OrbitCamera>(); }

}  // namespace qorin::app
