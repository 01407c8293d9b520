// What the PAL and PLM editors need from the program around them: the same
// two services every buffer editor gets.
#pragma once
#include <cstdint>

namespace rz {

class LogicEditorHost {
 public:
  virtual ~LogicEditorHost() = default;
  // Draws the device title and the file name onto the top frame line after the
  // editor has drawn its frame.
  virtual void drawFrameTitles() = 0;
  // Runs a command key (F2-F9, Alt-X) as the main menu does; 1 asks for a
  // refresh of the screen.
  virtual int runCommandKey(uint16_t key) = 0;
};

}  // namespace rz
