#include "app/shell/ViewerWindowParts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/shell/OrbitCamera.h"
#include "app/shell/ViewState.h"
#include "app/shell/ViewerControls.h"
#include "app/shell/ViewerFrame.h"
#include "chara/PapLoadTable.h"
#include "render/FrameProjection.h"
#include "render/RenderDevice.h"
#include "resource/FileProblems.h"
#include "sheets/Utf8Text.h"
#include "ui/CharacterChoice.h"

namespace qorin::app {

std::string describeChoice(const CharacterChoice& choice) {
  char text[128];
  switch (choice.kind) {
    case kKindHuman:
      std::snprintf(text, sizeof text, "Human c%04u hair %u face %u", unsigned(choice.human.raceCode),
                    unsigned(choice.human.hairId), unsigned(choice.human.faceId));
      return text;
    case kKindDemihuman:
      std::snprintf(text, sizeof text, "Demihuman d%04u", unsigned(choice.demihuman.demihumanId));
      return text;
    case kKindMonster:
    case kKindWeapon: {
      const bool monster = choice.kind == kKindMonster;
      const MonsterParams& p = monster ? choice.monster : choice.weapon;
      std::snprintf(text, sizeof text, "%s %c%04u b%04u v%u", monster ? "Monster" : "Weapon",
                    monster ? 'm' : 'w', unsigned(p.modelId), unsigned(p.bodyId), unsigned(p.variant));
      return text;
    }
    default:
      return "";
  }
}

void ViewerWindowParts::install(ApplicationHooks& hooks) {
  hooks.renderFrame = [this] {
    gfx::Device* device = renderDevice();
    if (device) fitBackBuffer(*device);
    const uint64_t before = device ? device->counters().primitives : 0;
    lastDrawn_ = drawViewerFrame(frame_).drawn;
    if (device && renderDevice() == device) lastTriangles_ = device->counters().primitives - before;
  };
  hooks.drawMenus = [this](float, float) { export_.draw(frame_); };
  hooks.fileMenuItems = [this] { export_.drawMenuItem(); };
  hooks.viewMenuItems = [this] {
    bool open = panel_.open();
    if (ImGui::MenuItem("Animation panel", nullptr, &open)) panel_.setOpen(open);
    drawBackgroundMenu();
    ImGui::MenuItem("Sharp picture", nullptr, &viewerControls().sharpPicture);
    if (ImGui::IsItemHovered())
      ImGui::SetTooltip("Draw the picture at the view's size in pixels instead of 1024 x 1024 scaled to the view.");
  };
  hooks.panelPartHeight = [this] { return panel_.open() && viewState() == kViewStateShowing ? kAnimationPanelHeight : 0.0f; };
  hooks.drawPanelPart = [this](float x, float y, float w, float h) { panel_.draw(x, y, w, h, frame_.currentCharacter()); };
  hooks.statusFacts = [this](StatusFacts& facts) { statusFacts(facts); };
  hooks.viewHint = [this] { return viewHint(); };
  hooks.frameCharacter = [this] { frameCharacter(); };
  // The character was made from the old game's files: the next frame makes
  // it again from the new game's.
  hooks.gameFolderChanging = [this] {
    frame_.release();
    lastDrawn_ = false;
  };
}

// The back buffer is the 1024 x 1024 the viewer makes it with, or the view's
// size while Sharp picture is on (the projection follows the view either way).
void ViewerWindowParts::fitBackBuffer(gfx::Device& device) {
  uint32_t width = kDefaultBackBufferSize, height = kDefaultBackBufferSize;
  const ViewRect view = currentViewRect();
  if (viewerControls().sharpPicture && view.width > 0 && view.height > 0) {
    width = uint32_t(view.width);
    height = uint32_t(view.height);
  }
  device.ResizeBackBuffer(width, height);
}

void ViewerWindowParts::drawBackgroundMenu() {
  if (!ImGui::BeginMenu("Background colour")) return;
  std::optional<uint32_t>& background = viewerControls().background;
  if (ImGui::MenuItem("The viewer's own", nullptr, !background.has_value())) background.reset();
  const uint32_t colour = background.value_or(0xFFC0C0C0u);
  float rgb[3] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                  float(colour & 0xFF) / 255.0f};
  if (ImGui::ColorPicker3("##background", rgb, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_PickerHueBar)) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    background = 0xFF000000u | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
  }
  ImGui::EndMenu();
}

void ViewerWindowParts::statusFacts(StatusFacts& facts) const {
  if (lastDrawn_) facts.character = describeChoice(ui::characterChoice());
  if (const CQorinCharactor* c = frame_.currentCharacter(); c && lastDrawn_) {
    if (const CQorinAnimation* playing = c->currentAnimation()) {
      char name[kAnimationNameBytes + 1];
      uint32_t extra[2];
      if (playing->getAnimationInfo(c->currentAnimationIndex(), name, extra)) appendUtf8Replacing(facts.animation, name);
      facts.animationTime = viewerControls().shownTime;
    }
  }
  facts.triangles = lastDrawn_ ? lastTriangles_ : 0;
  // The last file the game lacked or could not give whole; the load table's
  // "*" patterns name no file and are left out.
  const auto& problems = fileProblems();
  for (auto it = problems.rbegin(); it != problems.rend(); ++it) {
    if (isAnimationPattern(it->path)) continue;
    facts.lastProblem = std::string(fileProblemName(it->problem)) + " ";
    appendUtf8Replacing(facts.lastProblem, it->path);
    break;
  }
  facts.message = export_.status();
}

std::string ViewerWindowParts::viewHint() const {
  if (viewState() != kViewStateShowing)
    return "Choose what to show with the toolbar:\n1 Select Model, 2 Weapon, 3 Character Edit";
  // The weapon kind with no weapon picked yet draws an empty model.
  if (ui::characterKind() == kKindWeapon && ui::weaponBlock().modelId == 0)
    return "No weapon picked: choose one in the Weapon\ndialog (toolbar 2), or an entry in Select Model";
  if (lastDrawn_) return "";
  switch (ui::characterKind()) {
    case kKindNone:
      return "Pick a character in Select Model\n(toolbar 1)";
    default:
      return "Nothing to draw for this choice";
  }
}

void ViewerWindowParts::frameCharacter() {
  CQorinCharactor* character = frame_.currentCharacter();
  if (!character || !lastDrawn_) return;
  BoundingBox box;
  character->computeBounds(box);
  const float halfHeight = (box.maximum.y - box.minimum.y) * 0.5f;
  const float halfWidth = std::max(box.maximum.x - box.minimum.x, box.maximum.z - box.minimum.z) * 0.5f;
  if (!(halfHeight > 0.0f) && !(halfWidth > 0.0f)) return;
  const ViewRect view = currentViewRect();
  const float aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
  const float tanHalf = std::tan(kFrameFieldOfViewY * 0.5f);
  const float fit = std::max(halfHeight, halfWidth / std::max(aspect, 0.1f)) / tanHalf;
  OrbitCamera& camera = orbitCamera();
  // A margin of a tenth, and the depth in front of the middle.
  camera.distance = std::clamp(fit * 1.1f + halfWidth, kMinDistance, kMaxDistance);
  camera.targetX = (box.minimum.x + box.maximum.x) * 0.5f;
  viewerControls().targetHeightOffset = 0.0f;
}

}  // namespace qorin::app
