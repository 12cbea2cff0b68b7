/*
 * Owns the nine dialogs in the current process context, indexed by DialogId. Commands, menu
 * toggles, input events, drawing and side-panel layout all go through them in that index order.
 * createDialogs fills the array once; every accessor returns null or skips empty slots, so calls
 * before creation or after destroyDialogs do nothing. The panel functions share the panel height
 * among the visible dialogs and stack them from the top down.
 */
#include "ui/DialogSet.h"

#include <imgui.h>

#include <memory>

#include "chara/CharacterKind.h"
#include "platform/core/ProcessContext.h"

#include "ui/CharacterBox.h"
#include "ui/DemihumanBox.h"
#include "ui/EquipBox.h"
#include "ui/HumanBox.h"
#include "ui/ItemCatalogue.h"
#include "ui/MonsterBox.h"
#include "ui/ParameterBox.h"
#include "ui/PcBox.h"
#include "ui/PcWeaponBox.h"
#include "ui/WeaponBox.h"

namespace qorin::ui {
namespace {

struct Dialogs {
  std::array<std::unique_ptr<ModelessDialog>, kDialogCount> all;
  bool created = false;
};

std::array<std::unique_ptr<ModelessDialog>, kDialogCount>& dialogs() { return currentContext().get<Dialogs>().all; }

bool& created() { return currentContext().get<Dialogs>().created; }

}  // namespace

void createDialogs() {
  // A second call keeps the existing dialogs and their state.
  if (created()) return;
  auto& all = dialogs();
  // Made in this order: later dialogs may look up earlier ones when they start.
  all[static_cast<int>(DialogId::CharacterBox)] = std::make_unique<CharacterBox>();
  all[static_cast<int>(DialogId::HumanBox)] = std::make_unique<HumanBox>();
  all[static_cast<int>(DialogId::DemihumanBox)] = std::make_unique<DemihumanBox>();
  all[static_cast<int>(DialogId::WeaponBox)] = std::make_unique<WeaponBox>();
  all[static_cast<int>(DialogId::MonsterBox)] = std::make_unique<MonsterBox>();
  all[static_cast<int>(DialogId::ParameterBox)] = std::make_unique<ParameterBox>();
  all[static_cast<int>(DialogId::PcWeaponBox)] = std::make_unique<PcWeaponBox>();
  all[static_cast<int>(DialogId::PcBox)] = std::make_unique<PcBox>();
  all[static_cast<int>(DialogId::EquipBox)] = std::make_unique<EquipBox>();
  created() = true;
}

bool dialogsCreated() { return created(); }

ModelessDialog* dialogAt(int index) {
  // Out-of-range indices give null rather than reading past the array.
  if (index < 0 || index >= kDialogCount) return nullptr;
  return dialogs()[index].get();
}

ModelessDialog* dialog(DialogId id) { return dialogAt(static_cast<int>(id)); }

void showDialog(DialogId id) {
  if (ModelessDialog* d = dialog(id)) d->show();
}

void hideDialog(DialogId id) {
  if (ModelessDialog* d = dialog(id)) d->hide();
}

void hideAllDialogs() {
  for (auto& d : dialogs())
    if (d) d->hide();
}

void sendDialogCommand(DialogId id, int command) {
  if (ModelessDialog* d = dialog(id)) d->onCommand(command);
}

// Kinds without a block dialog return false and leave id untouched.
bool kindDialog(int kind, DialogId& id) {
  switch (kind) {
    case kKindHuman: id = DialogId::HumanBox; return true;
    case kKindDemihuman: id = DialogId::DemihumanBox; return true;
    case kKindMonster: id = DialogId::MonsterBox; return true;
    case kKindWeapon: id = DialogId::WeaponBox; return true;
    default: return false;
  }
}

void notifyCharacterChosen(int kind) {
  DialogId id;
  // The refresh goes out before the hiding. All four kind dialogs are then hidden, the refreshed
  // one included, so its controls are current when it is next shown.
  if (kindDialog(kind, id)) sendDialogCommand(id, kRefreshCommand);
  for (DialogId k : {DialogId::HumanBox, DialogId::DemihumanBox, DialogId::MonsterBox, DialogId::WeaponBox}) hideDialog(k);
}

void drawInspectionMenuItems() {
  static constexpr DialogId kInspection[] = {DialogId::ParameterBox, DialogId::HumanBox, DialogId::DemihumanBox,
                                             DialogId::MonsterBox, DialogId::WeaponBox};
  for (DialogId id : kInspection) {
    ModelessDialog* d = dialog(id);
    if (!d) continue;
    bool shown = d->visible();
    // Labels read like "DemiHuman (demihumanBox)"; the check mark follows visibility, and a click
    // toggles it.
    std::string label = d->title() + " (" + d->name() + ")";
    if (ImGui::MenuItem(label.c_str(), nullptr, shown)) {
      if (shown)
        d->hide();
      else
        d->show();
    }
  }
}

int offerDialogEvent(const DialogEvent& event) {
  auto& all = dialogs();
  // A dialog that a button went down on keeps the mouse (as while it is being
  // dragged), even when the cursor passes over another one.
  if (event.isMouse()) {
    // A dialog holding the mouse gets mouse events first. If it declines, the second pass offers
    // the event to every dialog in order, that one again included.
    for (int i = 0; i < kDialogCount; ++i)
      if (all[i] && all[i]->holdsMouse() && all[i]->takesEvent(event)) return i;
  }
  for (int i = 0; i < kDialogCount; ++i)
    if (all[i] && all[i]->takesEvent(event)) return i;
  return -1;
}

void destroyDialogs() {
  for (auto& d : dialogs()) d.reset();
  created() = false;
  // The shared item catalogue is forgotten too, so dialogs made anew by createDialogs start
  // without it.
  forgetItemCatalogue();
}

void drawDialogs() {
  auto& all = dialogs();
  for (int i = 0; i < kDialogCount; ++i)
    if (all[i]) all[i]->draw(i);
}

int visibleDialogCount() {
  int count = 0;
  for (auto& d : dialogs())
    if (d && d->visible()) ++count;
  return count;
}

std::vector<PanelShareItem> panelDialogItems() {
  std::vector<PanelShareItem> items;
  for (auto& d : dialogs())
    if (d && d->visible()) {
      // Before its first drawing a dialog asks for a fair share.
      const float wanted = d->wantedHeight() > 0.0f ? d->wantedHeight() : 10000.0f;
      items.push_back({wanted, d->collapsed(), false});
    }
  return items;
}

void placeDialogsInPanel(float x, float top, float width, const std::vector<float>& heights) {
  float y = top;
  size_t k = 0;
  for (auto& d : dialogs()) {
    if (!d) continue;
    if (!d->visible()) {
      // Hidden dialogs leave the panel without using an entry of heights, so heights index only
      // the visible ones, in the order panelDialogItems gave.
      d->leavePanel();
      continue;
    }
    // A heights vector shorter than the visible dialogs gives the rest height 0, stacked at the
    // same y.
    const float height = k < heights.size() ? heights[k] : 0.0f;
    ++k;
    d->placeInPanel({x, y, width, height});
    y += height;
  }
}

void placeDialogsInPanel(float x, float top, float width, float height) {
  // The shared heights come from sharePanelHeight over the visible dialogs' requests, with ImGui's
  // frame height as its third argument.
  placeDialogsInPanel(x, top, width, sharePanelHeight(panelDialogItems(), height, ImGui::GetFrameHeight()));
}

}  // namespace qorin::ui
