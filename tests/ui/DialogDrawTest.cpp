// The dialogs drawn with Dear ImGui without a window: every dialog draws, a
// click in a drop-down list reaches the dialog's logic as a selection, and
// typing in the list's filter narrows it.
#include <imgui.h>
#include <imgui_internal.h>

#include "ItemSheets.h"
#include "SelectionSheets.h"
#include "ui/CharacterBox.h"
#include "ui/DialogWidgets.h"

namespace qorin::test {
namespace {

class DialogDrawTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 800);
    unsigned char* pixels;
    int w, h;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  }
  void TearDown() override {
    ImGui::DestroyContext(context_);
    UiTest::TearDown();
  }
  template <typename Draw>
  void frame(Draw draw) {
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    draw();
    ImGui::Render();
  }
  // A click at (x, y): pressed in one frame, released in the next.
  template <typename Draw>
  void click(float x, float y, Draw draw) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    frame(draw);
    io.MouseDown[0] = true;
    frame(draw);
    io.MouseDown[0] = false;
    frame(draw);
    frame(draw);
  }
  ImGuiContext* context_ = nullptr;
};

TEST_F(DialogDrawTest, EveryDialogDraws) {
  SelectionSheets s;
  ItemSheets items;
  s.modelRow(2, 3, 8001, 42, 5, 0, 7);
  tools::SheetWriter resident = sheet("ENpcResident", {kText}, {{1000000, 5000}});
  for (uint32_t r = 1000000; r < 1003000; ++r) resident.setText(r, 0, "住人 " + std::to_string(r));
  s.eNpcBase.setNumber(1002440, 35, 2);
  items.addStains();
  items.uiCategory.setText(1, 0, "剣");
  items.addItem(10, "剣A", 1, 13, true, ItemSheets::model(201, 3, 4, 0));
  for (const tools::SheetWriter* w : s.all()) w->addTo(archive);
  use({&resident, &items.item, &items.stain, &items.uiCategory});
  workInFolder();
  ui::createDialogs();
  for (int i = 0; i < ui::kDialogCount; ++i) ui::dialogAt(i)->show();
  for (int f = 0; f < 3; ++f) frame([] { ui::drawDialogs(); });
  for (int i = 0; i < ui::kDialogCount; ++i) {
    const ui::DialogRect& r = ui::dialogAt(i)->rect();
    EXPECT_GT(r.width, 0) << ui::dialogAt(i)->name();
    EXPECT_GT(r.height, 0) << ui::dialogAt(i)->name();
  }
  // The two dialogs titled "Weapon" are separate windows.
  EXPECT_NE(ImGui::FindWindowByName("Weapon###weaponBox"), ImGui::FindWindowByName("Weapon###PcWeaponBox"));
  // The menu of inspection dialogs draws and lists them checked.
  frame([] {
    ImGui::Begin("menu");
    ui::drawInspectionMenuItems();
    ImGui::End();
  });
}

TEST_F(DialogDrawTest, ClickInListSelectsAndTypingFilters) {
  ui::ChoiceList list;
  for (uint32_t i = 0; i < 30000; ++i) list.add(i, "Row " + std::to_string(i));
  int chosen = -1;
  ImVec2 comboMin, comboMax;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 600));
    ImGui::Begin("test");
    int c = ui::drawChoiceCombo("list", 100, list);
    comboMin = ImGui::GetItemRectMin();
    comboMax = ImGui::GetItemRectMax();
    if (c >= 0) {
      chosen = c;
      list.select(c);
    }
    ImGui::End();
  };
  frame(draw);
  click((comboMin.x + comboMax.x) / 2, (comboMin.y + comboMax.y) / 2, draw);
  ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->Active);

  // Only the rows in view are drawn.
  ImGuiWindow* items = nullptr;
  for (ImGuiWindow* w : GImGui->Windows)
    if (w->ParentWindow == popup) items = w;
  ASSERT_NE(items, nullptr);
  EXPECT_LT(items->DrawList->VtxBuffer.Size, 30000);

  // Typing goes to the filter, which has the keyboard.
  for (char ch : std::string("2999")) ImGui::GetIO().AddInputCharacter(ch);
  frame(draw);
  frame(draw);
  EXPECT_EQ(list.filter(), "2999");
  EXPECT_EQ(list.shown().size(), 13u);  // 2999, 12999, 22999 and 29990 to 29999

  // A click on the first row shown selects it.
  const ImGuiStyle& style = ImGui::GetStyle();
  ImVec2 first(items->Pos.x + 20, items->Pos.y + style.WindowPadding.y + ImGui::GetTextLineHeight() / 2);
  click(first.x, first.y, draw);
  EXPECT_EQ(chosen, 2999);
  EXPECT_EQ(list.selection()->rowId, 2999u);
}

}  // namespace
}  // namespace qorin::test
