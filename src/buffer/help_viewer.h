// Context help: F1 opens a framed window over the screen with the topic of
// the innermost context that has one (the editor, menu item or dialog in
// use), with coloured runs, links to other topics, scrolling and a ring of
// the 20 places seen last, kept for the whole run.
//
// The database is "rezoz.hlp" in the current directory, beside the program or
// in the installed data directory, else the copy appended to the program
// file. Without either, F1 does nothing; a topic that cannot be read closes
// the window.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "buffer/help_database.h"
#include "tui/tui.h"

namespace rz {

struct Edition;

class HelpViewer {
 public:
  static constexpr int kHistorySize = 20;
  static constexpr int kContextSlots = 10;
  static constexpr size_t kContextLength = 79;

  // Where the reader stands: topic, first line shown, horizontal offset and
  // the selected link among those on the screen. Offset 0 is no place.
  struct Place {
    uint32_t offset = 0;
    int top = 0, shift = 0, link = 0;
  };

  HelpViewer(Tui& tui, const Edition& edition);

  // 0, 2 when there is no database, 11 for a bad one, 8 without memory.
  int help_open(const std::string& program_dir, const std::string& program_file);
  // The database of `file` itself: a rezoz.hlp, or (appended) a program file
  // that ends in one.
  int help_open(FileStream file, bool appended);
  bool available() const { return db_.isOpen(); }
  void help_push_context(const char* name);
  void help_pop_context();
  // F1: the topic of the current context, until the reader closes it.
  void help_show();
  // Monochrome terminals get attributes they can show.
  void setMonochrome(bool on) { monochrome_ = on; }

  const std::array<Place, kHistorySize>& history() const { return history_; }
  int historyIndex() const { return historyIndex_; }

 private:
  struct Geometry {
    int left, top, width, height;
    int rows() const { return height - 2; }
    int columns() const { return width - 2; }
  };
  struct VisibleLink {
    int line;
    help::Link link;
  };

  uint32_t lookup(const std::string& context) const;
  Geometry geometry() const;
  uint8_t colour(int index) const;
  void view(const Geometry& g);
  std::vector<VisibleLink> visibleLinks(const Geometry& g) const;
  void drawFrame(const Geometry& g);
  void drawText(const Geometry& g, const std::vector<VisibleLink>& links);
  void push(const Place& place);
  bool goBack();
  // Moves the selection past the links on the screen, scrolling one line
  // when there is none further that way.
  void nextLink(const Geometry& g);
  void previousLink();

  Tui& tui_;
  const Edition& edition_;
  char editionChar_;
  help::Database db_;
  bool monochrome_ = false;

  std::array<std::string, kContextSlots> contexts_;
  int depth_ = 0;

  Place place_;
  std::array<Place, kHistorySize> history_{};
  int historyIndex_ = 0;
};

}  // namespace rz
