/*
 * Keeps a drop-down list's items, selection and filter, and caches the indices of the items that
 * pass the filter. Adding, clearing or changing the filter marks the cache stale; shown rebuilds
 * it on its next call. Repeated draws with an unchanged filter therefore scan the items only once.
 */
#include "ui/ChoiceList.h"

#include <algorithm>

namespace qorin::ui {
namespace {

// Only ASCII A to Z are folded; the bytes of multibyte text, such as the Japanese labels, compare
// unchanged.
char fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool containsFolded(const std::string& text, const std::string& needle) {
  // An empty needle matches every item, which makes an empty filter show the whole list.
  if (needle.empty()) return true;
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return fold(a) == fold(b); });
  return it != text.end();
}

void ChoiceList::clear() {
  items_.clear();
  selected_ = -1;
  shownValid_ = false;
}

void ChoiceList::add(uint32_t rowId, std::string text) {
  items_.push_back({rowId, std::move(text)});
  // The selection index is kept, since items are only appended and existing indices do not move.
  shownValid_ = false;
}

void ChoiceList::select(int index) {
  // For example, select(5) on a three-item list leaves nothing selected, and so does select(-1).
  selected_ = (index >= 0 && static_cast<size_t>(index) < items_.size()) ? index : -1;
}

const ChoiceItem* ChoiceList::selection() const { return selected_ >= 0 ? &items_[selected_] : nullptr; }

int ChoiceList::findRow(uint32_t rowId) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].rowId == rowId) return static_cast<int>(i);
  return -1;
}

void ChoiceList::setFilter(const std::string& filter) {
  if (filter == filter_) return;
  filter_ = filter;
  shownValid_ = false;
}

const std::vector<int>& ChoiceList::shown() {
  if (shownValid_) return shown_;
  shown_.clear();
  shown_.reserve(items_.size());
  for (size_t i = 0; i < items_.size(); ++i)
    if (containsFolded(items_[i].text, filter_)) shown_.push_back(static_cast<int>(i));
  shownValid_ = true;
  return shown_;
}

}  // namespace qorin::ui
