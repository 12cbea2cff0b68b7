/*
 * Builds the message for an animation name the character has not loaded, listing the loaded names
 * in the order listAnimations returns them. hasAnimation checks a name against that same list and
 * fills the message only on a miss.
 */
#include "app/commands/AnimationChoice.h"

namespace qorin::app {

std::string unknownAnimation(const std::string& name, const std::vector<exporter::AnimationRef>& loaded) {
  std::string message = "the character has no animation named " + name + "; it has ";
  if (loaded.empty()) return message + "none";
  // A separator goes before every name but the first, giving "A, B, C".
  for (size_t i = 0; i < loaded.size(); ++i) message += (i ? ", " : "") + loaded[i].name;
  return message;
}

bool hasAnimation(const CQorinCharactor& character, const std::string& name, std::string& error) {
  const std::vector<exporter::AnimationRef> loaded = exporter::listAnimations(character);
  for (const auto& ref : loaded)
    if (ref.name == name) return true;
  // error is written only on this path. A found name leaves it untouched.
  error = unknownAnimation(name, loaded);
  return false;
}

}  // namespace qorin::app
