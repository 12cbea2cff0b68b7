#pragma once
// The logic of "PcWeaponBox": a weapon category, a weapon of that category,
// a dye and "other hand"; the chosen weapon fills the weapon block and makes
// the weapon the character shown.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "chara/HumanParams.h"
#include "ui/ChoiceList.h"
#include "ui/ItemCatalogue.h"

namespace qorin::ui {

constexpr int kWeaponCategoryList = 100;
constexpr int kWeaponList = 200;
constexpr int kWeaponStainList = 300;
constexpr int kWeaponOtherHand = 400;
constexpr int kWeaponCommandFill = 9999;
constexpr int kWeaponCommandApply = 9998;

// The "ItemUICategory" rows of the category list, in order.
std::span<const uint32_t> weaponCategoryRows();

class WeaponPick {
 public:
  // Called after the weapon block changed (the caller sets nothing else).
  using ChangedHandler = std::function<void()>;
  void setChangedHandler(ChangedHandler handler) { changed_ = std::move(handler); }

  // Fills the category and dye lists, then the weapons (none while no
  // category is selected). The catalogue must outlive the dialog.
  void create(MonsterParams* block, const std::vector<ItemRecord>* items);

  ChoiceList* findList(int id);
  void categorySelected(int index);
  void weaponSelected(int index);
  void stainSelected(int index);
  void otherHandClicked(bool checked);
  // Commands 9999 (fill weapons) and 9998 (apply weapon).
  void fillWeapons();
  void applyWeapon();

  bool otherHand() const { return otherHand_; }
  bool otherHandEnabled() const { return otherHandEnabled_; }
  bool busy() const { return busy_; }

 private:
  void finish();

  MonsterParams* block_ = nullptr;
  const std::vector<ItemRecord>* items_ = nullptr;
  ChoiceList categories_, weapons_, stains_;
  bool otherHand_ = false;
  bool otherHandEnabled_ = true;
  bool busy_ = false;
  ChangedHandler changed_;
};

}  // namespace qorin::ui
