#pragma once
// The character a frame prepared, as a glTF document: every skeleton's bones
// as the viewer attaches them, each node name its own, all of them the joints
// of every skin (one armature); a skinned mesh per model it draws, a material
// per material with every game path in its extras, and the chosen animations
// sampled at every frame.
#include <cstdint>
#include <string>
#include <vector>

#include "chara/CQorinCharactor.h"
#include "export/GltfDocument.h"

namespace qorin::exporter {

// One animation entry of the character's loaded animation files.
struct AnimationRef {
  std::string name;
  const CQorinAnimation* file = nullptr;
  int32_t entry = -1;
};

// Every named entry the character has loaded, the first of each name in load
// order (the one the viewer plays for that name).
std::vector<AnimationRef> listAnimations(const CQorinCharactor& character);

// What a material's base colour texture holds. Baked: the colour the viewer
// draws the material with, drawn through its shaders into its texture space
// under a neutral light (needs the viewer's device; the raw maps stay in the
// material's extras). Raw: the game's diffuse map as it is.
enum class MaterialColours { Baked, Raw };

// Builds the document. The character's pose is brought to rest while the
// bind matrices are read and its pose options are restored afterwards.
// False with a message when the character has no skeleton or draws nothing,
// or when baked colours are asked for and there is no device to draw them.
bool buildDocument(CQorinCharactor& character, const std::vector<AnimationRef>& animations, gltf::Document& document,
                   std::string& error, MaterialColours colours = MaterialColours::Baked);

}  // namespace qorin::exporter
