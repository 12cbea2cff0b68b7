#pragma once
// The viewer's window around the frame: the frame drawn each idle turn, the
// File menu's Export..., the side panel's parts (the animation panel, the list
// of the shown character's failed files), the View menu's camera views and
// panel switch, the camera keys, the status line's facts and the window's
// title, the framing of each new character, and the hint of an empty view.
// Fills the hooks of runApplication for one FrameContext and the viewer's
// state that runApplication is given.
#include <array>
#include <string>
#include <vector>

#include "app/shell/AnimationPanel.h"
#include "app/shell/Application.h"
#include "app/shell/ExportMenu.h"
#include "app/shell/ViewerState.h"
#include "chara/CharacterChoice.h"
#include "platform/gfx/Device.h"
#include "render/FrameContext.h"
#include "resource/FileProblems.h"

namespace qorin::app {

// The camera's fixed views (View menu and keys): the character's front, its
// left side and its back.
enum class CameraView { Front, Side, Back };
float cameraViewYaw(CameraView view);

class ViewerWindowParts {
 public:
  ViewerWindowParts(FrameContext& frame, ViewerState& viewer) : frame_(frame), viewer_(viewer) {}

  // Sets every hook but the device's and the tests'.
  void install(ApplicationHooks& hooks);

  // The status line's facts of the frame (character, animation, triangles,
  // the files the shown character lacks, the export's word).
  void statusFacts(StatusFacts& facts) const;
  // Why the view is empty, or "".
  std::string viewHint() const;
  // Fits the camera to the character's posed bounds over its animation, from
  // the camera's direction (nothing without a character).
  void frameCharacter();
  // Turns the camera to a fixed view and frames the character there.
  void showCameraView(CameraView view);

  // What is shown: the Select Model entry's name when the character came from
  // there (and is unchanged since), else its kind and ids.
  std::string characterTitle() const;
  // The game files the shown character needed and could not read or use,
  // without those the game itself lacks (as render's warnings).
  const std::vector<FileProblemRecord>& characterProblems() const { return problems_; }
  // The side panel's list of those files.
  bool problemListOpen() const { return problemsOpen_; }
  void setProblemListOpen(bool open) { problemsOpen_ = open; }

  AnimationPanel& animationPanel() { return panel_; }
  bool lastFrameDrawn() const { return lastDrawn_; }

 private:
  void drawFrame();
  void followCharacter();
  void drawBackgroundMenu();
  void drawViewMenuItems();
  void cameraKeys();
  void fitBackBuffer(gfx::Device& device);
  float partHeight() const;
  void drawPart(float x, float y, float width, float height);
  void drawProblemList(float x, float y, float width, float height);

  FrameContext& frame_;
  ViewerState& viewer_;
  ExportMenu export_;
  AnimationPanel panel_;
  bool lastDrawn_ = false;
  uint64_t lastTriangles_ = 0;
  // The character the last frame showed, to tell a new or rebuilt one.
  const CQorinCharactor* lastCharacter_ = nullptr;
  int lastKind_ = 0;
  uint32_t lastRebuilds_ = 0;
  uint32_t seenChoices_ = 0;
  // The Select Model entry each kind's block came from, with the block as it
  // was chosen: the name holds while the block is the same, whichever
  // dialog shows it and whatever was shown between.
  struct ChosenBlock {
    std::string name;
    CharacterChoice choice;
  };
  std::array<ChosenBlock, 5> chosenBlocks_;
  std::string listName() const;
  bool frameWanted_ = false;
  std::vector<FileProblemRecord> problems_;
  bool problemsOpen_ = false;
  bool problemsCollapsed_ = false;
  std::string title_;  // the window's, as last set
};

// What is shown, by kind and ids ("Human c0101 hair 1 face 1").
std::string describeChoice(const CharacterChoice& choice);

}  // namespace qorin::app
