#pragma once
// One check for the result of a device call: a failure is traced in the form
// the debug output gives every failed device call, "FAILED <operation>
// hr:XXXXXXXX", and the caller learns whether the call succeeded.
#include "platform/core/Trace.h"
#include "platform/gfx/Device.h"

namespace qorin::gfx {

inline bool checkDeviceCall(HRESULT hr, const char* operation) {
  if (SUCCEEDED(hr)) return true;
  debugTrace("FAILED %hs hr:%08X\r\n", operation, hr);
  return false;
}

}  // namespace qorin::gfx
