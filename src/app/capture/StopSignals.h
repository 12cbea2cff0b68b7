#pragma once
// A batch run asked to stop (Ctrl-C, a job engine's SIGTERM) finishes the
// picture it is drawing, says how far it came and exits 128 + the signal
// (130, 143), so nothing is left cut and a resumed run takes up from there.
// A second signal stops at once, as without the handler.
namespace qorin::app {

class StopSignals {
 public:
  // Catches SIGINT and SIGTERM while alive; the handlers before are put back
  // at the end.
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // The signal that asked to stop, 0 while none did.
  int received() const;
  // "SIGINT" or "SIGTERM".
  static const char* name(int signal);
};

}  // namespace qorin::app
