// The help database: a header, a word dictionary, a topic index and one block
// per topic, read from "rezoz.hlp" or from the end of the program file.
//
//   header      32 bytes: magic "VAZHelp\0", 12 colour attributes, text width,
//               text height, version, u16 maximum lines, 4 spare bytes, the
//               dictionary escape byte, u16 index entry count
//   "Sa" u16 n  n bytes of zero-terminated words, addressed by their offset
//   "Ka" u16 m  m bytes of index entries: u32 topic offset, edition character,
//               name, zero byte
//   "Ca"        topic offsets count from this tag (so no topic is at 0)
//   "Ch" u16 s  per topic: u8 longest line, u8 lines N, u8 margin, the packed
//               title, then N times: packed line, u8 runs R, u8 links L,
//               R x (start, length, colour), L x (start, length, u32 target)
//
// A packed line is a length byte and its bytes; the escape byte followed by a
// u16 dictionary offset stands for that word. All integers little-endian.
//
// Nothing read from the file is trusted: every count, offset and length is
// checked against the block it lies in, so a damaged database gives a
// failure (or a shorter text), never a read outside what was loaded.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "buffer/file_stream.h"

namespace rz::help {

inline constexpr char kMagic[8] = "VAZHelp";
inline constexpr int kHeaderSize = 32;
inline constexpr int kColourCount = 12;
inline constexpr std::array<uint8_t, kColourCount> kBuiltInColours = {0x3F, 0x30, 0x31, 0x32, 0x38, 0x16,
                                                                      0x17, 0x1F, 0x30, 0x3E, 0x3E, 0x70};
// Header field offsets.
inline constexpr int kColoursAt = 8, kWidthAt = 20, kHeightAt = 21, kVersionAt = 22, kMaxLinesAt = 23, kEscapeAt = 29,
                     kEntryCountAt = 30;
// Between a program file and the database appended to it; the file then ends
// with the u32 length of the database counting that length word.
inline constexpr uint8_t kAppendMark[3] = {0xF6, '\r', '\n'};
inline constexpr int kRunSize = 3, kLinkSize = 6;
// Unpacked lines (margin included) are cut at this length.
inline constexpr int kLineBuffer = 200;
// The lines of one topic are counted in a byte.
inline constexpr int kMaxTopicLines = 255;
// Colour indexes.
enum ColourIndex : uint8_t { kNormal = 0, kFrame = 8, kTitle = 9, kLink = 10, kSelectedLink = 11 };

// open() results, as help_open gives them.
enum OpenResult : int { kOpened = 0, kNoDatabase = 2, kNoMemory = 8, kBadDatabase = 11 };

struct Run {
  int start, length, colour;
};
struct Link {
  int start, length;
  uint32_t target;
};

struct Entry {
  uint32_t offset;
  char edition;
  std::string name;
};

class Database {
 public:
  // Reads the header, dictionary and index of the database that starts at
  // `base` in `file` and ends before `end` (-1: at the end of the file).
  int open(FileStream file, int64_t base, int64_t end);
  // Opens the database appended to `file` (the trailer above); kNoDatabase
  // when the file does not end in one.
  int openAppended(FileStream file);
  void close();
  bool isOpen() const { return static_cast<bool>(file_); }

  const std::array<uint8_t, kColourCount>& colours() const { return colours_; }
  int textWidth() const { return header_[kWidthAt]; }
  int textHeight() const { return header_[kHeightAt]; }
  const std::vector<Entry>& entries() const { return entries_; }

  // The offset of the edition's topic named `name`, compared after `fold`
  // on every byte; 0 when there is none.
  uint32_t find(char edition, std::string_view name, uint16_t (*fold)(uint16_t)) const;

  // Reads the topic block at `offset` and checks every line of it; false
  // (and no topic) when it cannot be read or does not hold together.
  bool loadTopic(uint32_t offset);
  uint32_t topicOffset() const { return topic_; }
  int longestLine() const { return longest_; }
  int lineCount() const { return static_cast<int>(lines_.size()) - 1; }  // body lines
  int margin() const { return margin_; }
  // Line 0 is the title (unpacked without the margin), 1..lineCount() the body.
  std::string lineText(int line) const;
  std::vector<Run> runs(int line) const;
  std::vector<Link> links(int line) const;
  int linkCount(int line) const;

 private:
  struct Line {
    size_t text;  // offset in data_ of the packed bytes
    int length;
    int runCount, linkCount;
    size_t runs, links;  // offsets in data_
  };

  bool read(int64_t at, void* dst, size_t n);
  bool readBlock(int64_t& at, const char tag[2], std::vector<uint8_t>& block);

  FileStream file_;
  int64_t base_ = 0, end_ = -1, topicBase_ = 0;
  std::array<uint8_t, kHeaderSize> header_{};
  std::array<uint8_t, kColourCount> colours_ = kBuiltInColours;
  int maxLines_ = 0;
  uint8_t escape_ = 0;
  std::vector<uint8_t> dictionary_;
  std::vector<Entry> entries_;

  uint32_t topic_ = 0;
  std::vector<uint8_t> data_;
  std::vector<Line> lines_;
  int longest_ = 0, margin_ = 0;
};

}  // namespace rz::help
