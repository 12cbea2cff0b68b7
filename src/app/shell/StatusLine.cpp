#include "app/shell/StatusLine.h"

#include <cstdio>

namespace qorin::app {

std::string statusLineText(const StatusFacts& facts) {
  std::string line = facts.character.empty() ? "Nothing shown" : facts.character;
  char part[96];
  if (!facts.animation.empty()) {
    std::snprintf(part, sizeof part, " | %s %.2fs", facts.animation.c_str(), facts.animationTime);
    line += part;
  }
  std::snprintf(part, sizeof part, " | %.0f fps | %llu triangles", facts.framesPerSecond,
                static_cast<unsigned long long>(facts.triangles));
  line += part;
  if (!facts.lastProblem.empty()) line += " | " + facts.lastProblem;
  if (!facts.message.empty()) line += " | " + facts.message;
  return line;
}

}  // namespace qorin::app
