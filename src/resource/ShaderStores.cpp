/*
 * Keeps the constant and texture stores as two maps in one slot of the current process context.
 * The setters write into them, and the find functions read from them. A pointer from
 * findShaderConstant points at the map's own vector, so it lasts until that id is erased or the
 * stores are cleared.
 */
#include "resource/ShaderStores.h"

#include <map>

#include "platform/core/ProcessContext.h"

namespace qorin {

namespace {
// Ordered maps keyed by the id, as the shaders' tables are walked in register
// order and the stores are small.
struct Stores {
  std::map<uint32_t, std::vector<float>> constants;
  std::map<uint32_t, gfx::BaseTexture*> textures;
};
std::map<uint32_t, std::vector<float>>& constants() { return currentContext().get<Stores>().constants; }
std::map<uint32_t, gfx::BaseTexture*>& textures() { return currentContext().get<Stores>().textures; }
}  // namespace

int setShaderConstant(const char* /*name*/, uint32_t id, const float* data, uint32_t registerCount) {
  if (!data) {
    constants().erase(id);
    return 1;
  }
  // Each register is a float4, so a registerCount of 3 copies 12 floats; the product is taken in
  // size_t.
  constants()[id].assign(data, data + size_t(registerCount) * 4);
  return 1;
}

int setShaderTexture(const char* /*name*/, uint32_t id, gfx::BaseTexture* texture) {
  auto& store = textures();
  auto it = store.find(id);
  // An existing id keeps its entry even when set to null, so findShaderTexture still reports it as
  // stored.
  if (it != store.end()) it->second = texture;
  else if (texture) store.emplace(id, texture);
  return 1;
}

const std::vector<float>* findShaderConstant(uint32_t id) {
  auto it = constants().find(id);
  return it == constants().end() ? nullptr : &it->second;
}

bool findShaderTexture(uint32_t id, gfx::BaseTexture*& texture) {
  auto it = textures().find(id);
  if (it == textures().end()) return false;
  texture = it->second;
  return true;
}

void clearShaderStores() {
  constants().clear();
  textures().clear();
}

}  // namespace qorin
