/*
 * Gives each collapsed section its title height, then shares what is left among the open sections
 * from the smallest wanted height up, each taking what it wants but no more than an even share of
 * the remainder. Any height still unused goes to the growing sections, or to one section when none
 * grows.
 */
#include "ui/PanelShare.h"

#include <algorithm>

namespace qorin::ui {

std::vector<float> sharePanelHeight(const std::vector<PanelShareItem>& items, float height, float titleHeight) {
  std::vector<float> heights(items.size(), 0.0f);
  if (items.empty()) return heights;
  std::vector<size_t> open;
  // A negative height is treated as 0.
  float left = std::max(0.0f, height);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].collapsed) {
      // A collapsed section gets its title height, or what is left when that is less.
      heights[i] = std::min(titleHeight, left);
      left -= heights[i];
    } else {
      open.push_back(i);
    }
  }
  // The most modest first: each takes what it wants up to an even share of
  // what is left.
  std::stable_sort(open.begin(), open.end(),
                   [&items](size_t a, size_t b) { return items[a].wanted < items[b].wanted; });
  // E.g. 300 left and wants 50, 200, 400: the first takes 50, then the share is 125, so the other
  // two take 125 each; every open section is given at least the title height when the share
  // allows.
  for (size_t k = 0; k < open.size(); ++k) {
    const float share = left / static_cast<float>(open.size() - k);
    heights[open[k]] = std::min(std::max(items[open[k]].wanted, titleHeight), share);
    left -= heights[open[k]];
  }
  if (left <= 0.0f) return heights;
  std::vector<size_t> growing;
  for (size_t i : open)
    if (items[i].grows) growing.push_back(i);
  // With no growing section, the open section with the highest index takes the rest, or the last
  // section when every section is collapsed.
  if (growing.empty()) growing.push_back(open.empty() ? items.size() - 1 : *std::max_element(open.begin(), open.end()));
  // Leftover height is split evenly among the growing sections.
  for (size_t i : growing) heights[i] += left / static_cast<float>(growing.size());
  return heights;
}

}  // namespace qorin::ui
