#pragma once
// The state of one drop-down list: its items (text and the row id each
// carries), the selection, whether it is enabled, and the text filter the
// window offers above long lists. The filter only narrows what is drawn; the
// selection is always an index into the whole list.
#include <cstdint>
#include <string>
#include <vector>

namespace qorin::ui {

struct ChoiceItem {
  uint32_t rowId = 0;
  std::string text;
};

class ChoiceList {
 public:
  void clear();
  void add(uint32_t rowId, std::string text);
  void reserve(size_t count) { items_.reserve(count); }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const ChoiceItem& item(size_t index) const { return items_[index]; }
  const std::vector<ChoiceItem>& items() const { return items_; }

  // -1: nothing selected. An index outside the list selects nothing.
  int selected() const { return selected_; }
  void select(int index);
  const ChoiceItem* selection() const;
  // The first item carrying the row id, or -1.
  int findRow(uint32_t rowId) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Items whose text holds the filter (ASCII letters without regard to case),
  // in list order; every item for an empty filter.
  void setFilter(const std::string& filter);
  const std::string& filter() const { return filter_; }
  const std::vector<int>& shown();

 private:
  std::vector<ChoiceItem> items_;
  int selected_ = -1;
  bool enabled_ = true;
  std::string filter_;
  std::vector<int> shown_;
  bool shownValid_ = false;
};

// Whether text holds needle, ASCII letters compared without case.
bool containsFolded(const std::string& text, const std::string& needle);

}  // namespace qorin::ui
