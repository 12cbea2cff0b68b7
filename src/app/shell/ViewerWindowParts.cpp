#include "app/shell/ViewerWindowParts.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/shell/CharacterFraming.h"
#include "app/shell/PanelSection.h"
#include "app/shell/ViewerFrame.h"
#include "chara/ExpectedProblems.h"
#include "render/FrameProjection.h"
#include "render/RenderDevice.h"
#include "render/RenderFrame.h"
#include "resource/FileProblems.h"
#include "sheets/Utf8Text.h"
#include "ui/CharacterChoice.h"
#include "ui/PanelShare.h"

namespace qorin::app {
namespace {

// How many times of its animation a framing poses the character at.
constexpr int kFramingTimes = 12;
// Radians a second the arrow keys turn the camera.
constexpr float kKeyTurnSpeed = 1.5f;
// The list of failed files asks for this much of the side panel.
constexpr float kProblemListHeight = 200.0f;

}  // namespace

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

float cameraViewYaw(CameraView view) {
  switch (view) {
    case CameraView::Front: return 0.0f;
    case CameraView::Side: return 1.5707964f;
    case CameraView::Back: return 3.1415927f;
  }
  return 0.0f;
}

void ViewerWindowParts::install(ApplicationHooks& hooks) {
  hooks.renderFrame = [this] { drawFrame(); };
  hooks.drawMenus = [this](float, float) {
    export_.draw(frame_);
    cameraKeys();
  };
  hooks.fileMenuItems = [this] { export_.drawMenuItem(); };
  hooks.viewMenuItems = [this] { drawViewMenuItems(); };
  hooks.panelPartHeight = [this] { return partHeight(); };
  hooks.drawPanelPart = [this](float x, float y, float w, float h) { drawPart(x, y, w, h); };
  hooks.statusFacts = [this](StatusFacts& facts) { statusFacts(facts); };
  hooks.showFileProblems = [this] {
    problemsOpen_ = true;
    problemsCollapsed_ = false;
  };
  hooks.viewHint = [this] { return viewHint(); };
  hooks.frameCharacter = [this] { frameCharacter(); };
  hooks.characterListName = [this] { return listName(); };
  // The character was made from the old game's files: the next frame makes
  // it again from the new game's.
  hooks.gameFolderChanging = [this] {
    frame_.release();
    lastDrawn_ = false;
    problems_.clear();
    chosenBlocks_ = {};
  };
}

void ViewerWindowParts::drawFrame() {
  gfx::Device* device = renderDevice();
  if (device) fitBackBuffer(*device);
  const uint64_t before = device ? device->counters().primitives : 0;
  // The files that fail from here on are this frame's: a character made or
  // rebuilt in it reads all of its files again.
  markFileProblems();
  lastDrawn_ = drawViewerFrame(viewer_, frame_).drawn;
  if (device && renderDevice() == device) lastTriangles_ = device->counters().primitives - before;
  followCharacter();
}

// After each frame: a character made or rebuilt starts its own list of
// failed files, takes the Select Model entry's name when a choice there made
// it, and is framed when it is new; the window's title follows.
void ViewerWindowParts::followCharacter() {
  const CQorinCharactor* c = frame_.currentCharacter();
  const int kind = c ? c->kind() : 0;
  const uint32_t rebuilds = c ? c->rebuildCount() : 0;
  const bool replaced = c != lastCharacter_ || kind != lastKind_;
  const bool rebuilt = replaced || rebuilds != lastRebuilds_;
  const ui::ChosenName& chosen = ui::chosenName();
  const bool chosenNow = chosen.choices != seenChoices_;
  if (rebuilt) problems_.clear();
  if (chosenNow && c) {
    // A choice in Select Model names the block it wrote, whether or not it
    // changed the character.
    seenChoices_ = chosen.choices;
    if (chosen.kind >= 1 && chosen.kind < static_cast<int>(chosenBlocks_.size()))
      chosenBlocks_[static_cast<size_t>(chosen.kind)] = {chosen.text, ui::characterChoice()};
    frameWanted_ = true;
  }
  if (replaced && c) frameWanted_ = true;
  lastCharacter_ = c;
  lastKind_ = kind;
  lastRebuilds_ = rebuilds;

  // A weapon view with no weapon picked draws nothing and lacks nothing.
  const bool emptyWeapon = ui::characterKind() == kKindWeapon && ui::weaponBlock().modelId == 0;
  if (c && !emptyWeapon) {
    for (const FileProblemRecord& record : fileProblemsSinceMark()) {
      if (isExpectedFileProblem(record)) continue;
      // Shown and copied as text: a damaged name's bytes that are not UTF-8
      // become U+FFFD.
      FileProblemRecord shown{{}, record.problem};
      appendUtf8Replacing(shown.path, record.path);
      const bool known = std::any_of(problems_.begin(), problems_.end(),
                                     [&shown](const FileProblemRecord& r) { return r.path == shown.path; });
      if (!known) problems_.push_back(std::move(shown));
    }
  } else {
    problems_.clear();
  }
  if (problems_.empty()) problemsOpen_ = false;

  if (frameWanted_ && lastDrawn_) {
    frameWanted_ = false;
    frameCharacter();
  }

  if (SDL_Window* window = viewer_.window) {
    char title[256];
    const std::string shown = lastDrawn_ ? characterTitle() : "";
    std::snprintf(title, sizeof title, shown.empty() ? "Qorin Model Viewer %s" : "Qorin Model Viewer %s - %s",
                  kViewerVersion, shown.c_str());
    if (title_ != title) {
      title_ = title;
      SDL_SetWindowTitle(window, title);
    }
  }
}

namespace {

bool sameBlock(int kind, const CharacterChoice& a, const CharacterChoice& b) {
  switch (kind) {
    case kKindHuman: return std::memcmp(&a.human, &b.human, sizeof a.human) == 0;
    case kKindDemihuman: return std::memcmp(&a.demihuman, &b.demihuman, sizeof a.demihuman) == 0;
    case kKindMonster: return std::memcmp(&a.monster, &b.monster, sizeof a.monster) == 0;
    case kKindWeapon: return std::memcmp(&a.weapon, &b.weapon, sizeof a.weapon) == 0;
    default: return false;
  }
}

}  // namespace

// The name of the entry the shown block came from; "" once it was edited in
// another dialog (an edit back to the same block names it again).
std::string ViewerWindowParts::listName() const {
  const int kind = lastKind_;
  if (kind < 1 || kind >= static_cast<int>(chosenBlocks_.size())) return "";
  const ChosenBlock& chosen = chosenBlocks_[static_cast<size_t>(kind)];
  if (chosen.name.empty() || !sameBlock(kind, chosen.choice, ui::characterChoice())) return "";
  return chosen.name;
}

std::string ViewerWindowParts::characterTitle() const {
  std::string name = listName();
  if (!name.empty()) return name;
  return describeChoice(ui::characterChoice());
}

// The back buffer is the 1024 x 1024 the viewer makes it with, or the view's
// size while Sharp picture is on (the projection follows the view either way).
void ViewerWindowParts::fitBackBuffer(gfx::Device& device) {
  uint32_t width = kDefaultBackBufferSize, height = kDefaultBackBufferSize;
  const ViewRect& view = viewer_.view;
  if (viewer_.controls.sharpPicture && view.width > 0 && view.height > 0) {
    width = uint32_t(view.width);
    height = uint32_t(view.height);
  }
  device.ResizeBackBuffer(width, height);
}

void ViewerWindowParts::drawViewMenuItems() {
  if (ImGui::MenuItem("Front view", "Home")) showCameraView(CameraView::Front);
  if (ImGui::MenuItem("Side view", "S")) showCameraView(CameraView::Side);
  if (ImGui::MenuItem("Back view", "B")) showCameraView(CameraView::Back);
  ImGui::Separator();
  bool open = panel_.open();
  if (ImGui::MenuItem("Animation panel", nullptr, &open)) panel_.setOpen(open);
  drawBackgroundMenu();
  ImGui::MenuItem("Sharp picture", nullptr, &viewer_.controls.sharpPicture);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("Draw the picture at the view's size in pixels instead of 1024 x 1024 scaled to the view.");
}

void ViewerWindowParts::drawBackgroundMenu() {
  if (!ImGui::BeginMenu("Background colour")) return;
  std::optional<uint32_t>& background = viewer_.controls.background;
  if (ImGui::MenuItem("The viewer's own", nullptr, !background.has_value())) background.reset();
  // The picker starts at the colour the view shows now.
  const uint32_t colour = background.value_or(kFrameBackgroundColour);
  float rgb[3] = {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                  float(colour & 0xFF) / 255.0f};
  if (ImGui::ColorPicker3("##background", rgb, ImGuiColorEditFlags_NoSidePreview | ImGuiColorEditFlags_PickerHueBar)) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    background = 0xFF000000u | byte(rgb[0]) << 16 | byte(rgb[1]) << 8 | byte(rgb[2]);
  }
  ImGui::EndMenu();
}

// The camera from the keyboard while no field takes the keys: F frames the
// character, Home, S and B turn to the front, side and back views, the arrows
// turn and tilt while held, + and - zoom.
void ViewerWindowParts::cameraKeys() {
  const ImGuiIO& io = ImGui::GetIO();
  if (io.WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) return;
  if (viewer_.viewState != kViewStateShowing) return;
  if (io.KeyCtrl || io.KeyAlt || io.KeySuper) return;
  if (ImGui::IsKeyPressed(SDL_SCANCODE_F, false)) frameCharacter();
  if (ImGui::IsKeyPressed(SDL_SCANCODE_HOME, false)) showCameraView(CameraView::Front);
  if (ImGui::IsKeyPressed(SDL_SCANCODE_S, false)) showCameraView(CameraView::Side);
  if (ImGui::IsKeyPressed(SDL_SCANCODE_B, false)) showCameraView(CameraView::Back);
  OrbitCamera& camera = viewer_.camera;
  const float turn = kKeyTurnSpeed * io.DeltaTime;
  // As a drag of the mouse the same way would.
  if (io.KeysDown[SDL_SCANCODE_LEFT]) camera.yaw += turn;
  if (io.KeysDown[SDL_SCANCODE_RIGHT]) camera.yaw -= turn;
  if (io.KeysDown[SDL_SCANCODE_UP]) camera.pitch = std::clamp(camera.pitch - turn, -kPitchLimit, kPitchLimit);
  if (io.KeysDown[SDL_SCANCODE_DOWN]) camera.pitch = std::clamp(camera.pitch + turn, -kPitchLimit, kPitchLimit);
  if (ImGui::IsKeyPressed(SDL_SCANCODE_EQUALS) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_PLUS))
    camera.distance = std::max(camera.distance / kWheelFactor, kMinDistance);
  if (ImGui::IsKeyPressed(SDL_SCANCODE_MINUS) || ImGui::IsKeyPressed(SDL_SCANCODE_KP_MINUS))
    camera.distance = std::min(camera.distance * kWheelFactor, kMaxDistance);
}

void ViewerWindowParts::statusFacts(StatusFacts& facts) const {
  if (lastDrawn_) facts.character = characterTitle();
  if (const CQorinCharactor* c = frame_.currentCharacter(); c && lastDrawn_) {
    if (const CQorinAnimation* playing = c->currentAnimation()) {
      char name[kAnimationNameBytes + 1];
      uint32_t extra[2];
      if (playing->getAnimationInfo(c->currentAnimationIndex(), name, extra)) appendUtf8Replacing(facts.animation, name);
      facts.animationTime = viewer_.controls.shownTime;
    }
  }
  facts.triangles = lastDrawn_ ? lastTriangles_ : 0;
  facts.problems = problems_;
  facts.message = export_.status();
}

std::string ViewerWindowParts::viewHint() const {
  if (viewer_.viewState != kViewStateShowing)
    return "Choose what to show with a toolbar button:\nSelect Model, Weapon or Character Edit";
  // The weapon kind with no weapon picked yet draws an empty model.
  if (ui::characterKind() == kKindWeapon && ui::weaponBlock().modelId == 0)
    return "No weapon picked: choose one in the Weapon\ndialog, or an entry in Select Model";
  if (lastDrawn_) return "";
  switch (ui::characterKind()) {
    case kKindNone:
      return "Pick a character in Select Model";
    default:
      return "Nothing to draw for this choice";
  }
}

void ViewerWindowParts::frameCharacter() {
  CQorinCharactor* character = frame_.currentCharacter();
  if (!character || !lastDrawn_) return;
  BoundingBox rest;
  character->computeBounds(rest);
  // The box the character fills as it moves through its animation; the
  // models' own rest box when there is no vertex to pose.
  BoundingBox posed;
  if (!posedBounds(*character, framingTimes(playingAnimationLength(*character), kFramingTimes), posed)) posed = rest;
  if (!(posed.maximum.y >= posed.minimum.y) || !(posed.maximum.x >= posed.minimum.x)) return;
  const ViewRect& view = viewer_.view;
  const float aspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
  OrbitCamera& camera = viewer_.camera;
  const Framing framing = frameBox(posed, camera, aspect);
  camera.distance = framing.distance;
  camera.targetX = framing.targetX;
  camera.targetZ = framing.targetZ;
  // The frame aims at the middle of the rest box; the pan makes up the rest.
  viewer_.controls.targetHeightOffset = framing.targetY - (rest.minimum.y + rest.maximum.y) * 0.5f;
}

void ViewerWindowParts::showCameraView(CameraView view) {
  OrbitCamera& camera = viewer_.camera;
  camera.yaw = cameraViewYaw(view);
  camera.pitch = 0.0f;
  frameCharacter();
}

// The part of the side panel under the dialogs: the list of failed files
// while it is open, then the animation panel.
float ViewerWindowParts::partHeight() const {
  // Asked for the window's layout too, outside the user interface's frame.
  const float title = ImGui::GetCurrentContext() ? ImGui::GetFrameHeight() : 19.0f;
  float height = 0.0f;
  if (problemsOpen_) height += problemsCollapsed_ ? title : kProblemListHeight;
  if (panel_.open() && viewer_.viewState == kViewStateShowing)
    height += panel_.collapsed() ? title : panel_.wantedHeight();
  return height;
}

void ViewerWindowParts::drawPart(float x, float y, float width, float height) {
  const bool animation = panel_.open() && viewer_.viewState == kViewStateShowing;
  std::vector<ui::PanelShareItem> items;
  if (problemsOpen_) items.push_back({kProblemListHeight, problemsCollapsed_, false});
  if (animation) items.push_back({panel_.wantedHeight(), panel_.collapsed(), true});
  const std::vector<float> heights = ui::sharePanelHeight(items, height, ImGui::GetFrameHeight());
  size_t k = 0;
  if (problemsOpen_) {
    drawProblemList(x, y, width, heights[k]);
    y += heights[k++];
  }
  if (animation) panel_.draw(viewer_.controls, x, y, width, heights[k], frame_.currentCharacter());
}

void ViewerWindowParts::drawProblemList(float x, float y, float width, float height) {
  char label[96];
  std::snprintf(label, sizeof label, "Files the character lacks (%zu)###fileproblems", problems_.size());
  bool open = true;
  if (beginPanelSection(label, {x, y, width, height}, problemsCollapsed_, &open)) {
    if (ImGui::SmallButton("Copy the list")) {
      std::string text;
      for (const FileProblemRecord& r : problems_) text += std::string(fileProblemName(r.problem)) + " " + r.path + "\n";
      ImGui::SetClipboardText(text.c_str());
    }
    ImGui::Separator();
    ImGui::BeginChild("##files");
    for (const FileProblemRecord& r : problems_) {
      ImGui::TextDisabled("%s", fileProblemName(r.problem));
      ImGui::SameLine();
      ImGui::TextWrapped("%s", r.path.c_str());
    }
    ImGui::EndChild();
  }
  endPanelSection();
  if (!open) problemsOpen_ = false;
}

}  // namespace qorin::app
