// A window of `rows` lines onto a list of `count` lines: which line it shows
// first and which one is selected. The views that scroll a list (the device
// list, the file browser, the help text) page and scroll through it.
#pragma once
#include <algorithm>

namespace rz {

class ListView {
 public:
  ListView(int count, int rows, int first = 0) : count_(std::max(count, 0)), rows_(std::max(rows, 1)) {
    scrollTo(first);
  }

  int count() const { return count_; }
  int rows() const { return rows_; }
  int first() const { return first_; }
  // The last line shown, or the first when the list is empty.
  int last() const { return std::max(first_, std::min(first_ + rows_, count_) - 1); }
  int selected() const { return selected_; }
  // The selected line's row inside the window.
  int row() const { return selected_ - first_; }
  bool shows(int line) const { return line >= first_ && line < first_ + rows_; }
  bool moreAbove() const { return first_ > 0; }
  bool moreBelow() const { return first_ + rows_ < count_; }
  // The first line the window can show and still be full.
  int lastFirst() const { return std::max(0, count_ - rows_); }

  // Shows the list from `line`, or as far down as keeps the window full.
  void scrollTo(int line) { first_ = std::clamp(line, 0, lastFirst()); }
  // Selects `line` (held to the list), scrolling as little as brings it into view.
  void select(int line) {
    selected_ = std::clamp(line, 0, std::max(count_ - 1, 0));
    if (selected_ < first_) first_ = selected_;
    if (selected_ >= first_ + rows_) first_ = selected_ - rows_ + 1;
  }
  // A page back or on, the line at the old page's edge still in view; false
  // when the window already shows the top or the bottom.
  bool pageBack() {
    if (first_ == 0) return false;
    first_ = std::max(0, first_ - (rows_ - 1));
    return true;
  }
  bool pageOn() {
    if (first_ >= lastFirst()) return false;
    first_ = std::min(first_ + rows_ - 1, lastFirst());
    return true;
  }

 private:
  int count_;
  int rows_;
  int first_ = 0;
  int selected_ = 0;
};

}  // namespace rz
