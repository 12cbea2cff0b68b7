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

// Two long lists share ImGui's one combo popup: each opens at its own
// current entry (not where the other was scrolled), its old filter text
// selected so typing replaces it, and Esc closes it.
TEST_F(DialogDrawTest, AListOpensAtItsEntryWithItsFilterSelectedAndEscClosesIt) {
  ui::ChoiceList first, second;
  for (uint32_t i = 0; i < 30000; ++i) {
    first.add(i, "Row " + std::to_string(i));
    second.add(i, "Item " + std::to_string(i));
  }
  first.select(25000);
  second.select(1200);
  ImVec2 firstCombo, secondCombo;
  auto draw = [&] {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(300, 600));
    ImGui::Begin("test");
    ui::drawChoiceCombo("first", 100, first);
    firstCombo = ImGui::GetItemRectMin();
    ui::drawChoiceCombo("second", 200, second);
    secondCombo = ImGui::GetItemRectMin();
    ImGui::End();
  };
  auto itemsWindow = [] {
    ImGuiWindow* popup = ImGui::FindWindowByName("##Combo_00");
    for (ImGuiWindow* w : GImGui->Windows)
      if (popup && popup->Active && w->ParentWindow == popup && w->Active) return w;
    return static_cast<ImGuiWindow*>(nullptr);
  };
  // The row of an index is in the rows the list shows.
  auto shows = [](ImGuiWindow* items, int index) {
    const float row = ImGui::GetTextLineHeightWithSpacing();
    const float y = static_cast<float>(index) * row;
    return y >= items->Scroll.y && y + row <= items->Scroll.y + items->Size.y;
  };
  ImGui::GetIO().KeyMap[ImGuiKey_Escape] = 41;  // where the platform puts Esc (SDL's scancode)
  auto pressEscape = [&] {
    ImGuiIO& io = ImGui::GetIO();
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = true;
    frame(draw);
    io.KeysDown[io.KeyMap[ImGuiKey_Escape]] = false;
    frame(draw);
  };
  frame(draw);
  click(firstCombo.x + 20, firstCombo.y + 5, draw);
  ImGuiWindow* items = itemsWindow();
  ASSERT_NE(items, nullptr) << "the first list is open";
  EXPECT_TRUE(shows(items, 25000)) << "scrolled to " << items->Scroll.y;
  for (char ch : std::string("Row 1")) ImGui::GetIO().AddInputCharacter(ch);
  frame(draw);
  EXPECT_EQ(first.filter(), "Row 1");
  pressEscape();
  EXPECT_EQ(itemsWindow(), nullptr) << "Esc closed the list";

  click(secondCombo.x + 20, secondCombo.y + 5, draw);
  items = itemsWindow();
  ASSERT_NE(items, nullptr) << "the second list is open";
  EXPECT_TRUE(shows(items, 1200)) << "scrolled to " << items->Scroll.y << ", not where the first list was";
  pressEscape();

  // Opened again, the first list's filter is selected: typing replaces it.
  first.setFilter("");
  click(firstCombo.x + 20, firstCombo.y + 5, draw);
  for (char ch : std::string("Row 17")) ImGui::GetIO().AddInputCharacter(ch);
  frame(draw);
  pressEscape();
  click(firstCombo.x + 20, firstCombo.y + 5, draw);
  ImGui::GetIO().AddInputCharacter('9');
  frame(draw);
  EXPECT_EQ(first.filter(), "9");
}

}  // namespace
}  // namespace qorin::test
