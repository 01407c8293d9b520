#include "tui/list_view.h"

#include <gtest/gtest.h>

namespace rz {
namespace {

// Ten lines in a window of four: paging keeps the line at the old page's edge
// in view and stops at the ends; a selection outside the window scrolls it no
// further than needed.
TEST(ListView, PagesKeepOneLineAndSelectionScrollsAsLittleAsNeeded) {
  ListView v(10, 4);
  EXPECT_FALSE(v.pageBack());
  EXPECT_TRUE(v.pageOn());
  EXPECT_EQ(v.first(), 3);
  EXPECT_TRUE(v.pageOn());
  EXPECT_EQ(v.first(), 6);
  EXPECT_FALSE(v.pageOn());
  EXPECT_EQ(v.last(), 9);
  EXPECT_FALSE(v.moreBelow());
  EXPECT_TRUE(v.pageBack());
  EXPECT_EQ(v.first(), 3);

  v.select(8);
  EXPECT_EQ(v.first(), 5);
  EXPECT_EQ(v.row(), 3);
  v.select(-1);
  EXPECT_EQ(v.selected(), 0);
  EXPECT_EQ(v.first(), 0);
  v.scrollTo(8);
  EXPECT_EQ(v.first(), 6);  // as far down as keeps the window full

  ListView shortList(2, 4, 5);
  EXPECT_EQ(shortList.first(), 0);
  EXPECT_EQ(shortList.last(), 1);
  EXPECT_FALSE(shortList.pageOn());
}

}  // namespace
}  // namespace rz
