/*
 * Reads a help database block by block and holds one topic of it at a time. open() or
 * openAppended() loads the header, dictionary and index and keeps the stream open; find() turns a
 * name into an offset, and loadTopic() fetches the block at that offset. The text, run and link
 * getters then work from offsets into that block, so their results change with the topic loaded. A
 * failed open leaves the state as close() sets it.
 */
#include "buffer/help_database.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/byte_order.h"

namespace rz::help {

// A negative `end_` means no upper bound is known; a read past the end of the file then fails by
// its short count.
bool Database::read(int64_t at, void* dst, size_t n) {
  if (at < 0 || (end_ >= 0 && at + static_cast<int64_t>(n) > end_)) return false;
  return file_.seek(at) && file_.read(dst, n) == n;
}

// Moves `at` past the block only on success, so calls chain from block to block: with 10 bytes of
// contents it grows by 14, tag and length word included.
bool Database::readBlock(int64_t& at, const char tag[2], std::vector<uint8_t>& block) {
  uint8_t head[4];
  if (!read(at, head, sizeof head) || head[0] != static_cast<uint8_t>(tag[0]) ||
      head[1] != static_cast<uint8_t>(tag[1]))
    return false;
  block.assign(le16(head + 2), 0);
  if (!block.empty() && !read(at + 4, block.data(), block.size())) return false;
  at += 4 + static_cast<int64_t>(block.size());
  return true;
}

int Database::open(FileStream file, int64_t base, int64_t end) {
  close();
  file_ = std::move(file);
  base_ = base;
  end_ = end;
  int result = kBadDatabase;
  try {
    int64_t at = base_;
    if (read(at, header_.data(), header_.size()) && std::memcmp(header_.data(), kMagic, sizeof kMagic) == 0) {
      at += kHeaderSize;
      // A zero first colour means the file brings none; the built-in set that close() put there
      // then stays.
      if (header_[kColoursAt] != 0) std::copy_n(header_.begin() + kColoursAt, kColourCount, colours_.begin());
      maxLines_ = std::min<int>(le16(&header_[kMaxLinesAt]), kMaxTopicLines);
      escape_ = header_[kEscapeAt];
      std::vector<uint8_t> index;
      if (readBlock(at, "Sa", dictionary_) && readBlock(at, "Ka", index)) {
        // Each entry: u32 offset, edition, name, zero; all inside the block.
        const int count = le16(&header_[kEntryCountAt]);
        size_t p = 0;
        bool whole = true;
        for (int i = 0; i < count && whole; ++i) {
          // Offset and edition must lie in the block before the name is searched. With p = 0 and a
          // name of two letters the zero is at 7 and the next entry starts at 8.
          const uint8_t* zero = p + 5 <= index.size()
                                    ? static_cast<const uint8_t*>(std::memchr(&index[p + 5], 0, index.size() - p - 5))
                                    : nullptr;
          if (zero == nullptr) {
            whole = false;
            break;
          }
          const size_t nameEnd = static_cast<size_t>(zero - index.data());
          entries_.push_back({le32(&index[p]), static_cast<char>(index[p + 4]),
                              std::string(reinterpret_cast<const char*>(&index[p + 5]), nameEnd - p - 5)});
          p = nameEnd + 1;
        }
        uint8_t tag[2];
        if (whole && read(at, tag, sizeof tag) && tag[0] == 'C' && tag[1] == 'a') {
          topicBase_ = at;
          result = kOpened;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    result = kNoMemory;
  }
  if (result != kOpened) close();
  return result;
}

// Works back from the end of the file. With 1000 bytes and a length word of 300 the database
// starts at 700, its mark at 697, and it ends before 996, where the length word stands.
int Database::openAppended(FileStream file) {
  close();
  if (!file) return kNoDatabase;
  const int64_t size = file.length();
  uint8_t tail[4];
  if (size < 4 + 3 + kHeaderSize || !file.seek(size - 4) || file.read(tail, 4) != 4) return kNoDatabase;
  const int64_t length = le32(tail);
  uint8_t mark[3 + sizeof kMagic];
  if (length < kHeaderSize + 4 || length + 3 > size || !file.seek(size - length - 3) ||
      file.read(mark, sizeof mark) != sizeof mark || std::memcmp(mark, kAppendMark, 3) != 0 ||
      std::memcmp(mark + 3, kMagic, sizeof kMagic) != 0)
    return kNoDatabase;
  return open(std::move(file), size - length, size - 4);
}

void Database::close() {
  file_.close();
  base_ = 0;
  end_ = -1;
  topicBase_ = 0;
  header_.fill(0);
  colours_ = kBuiltInColours;
  maxLines_ = 0;
  escape_ = 0;
  dictionary_.clear();
  entries_.clear();
  topic_ = 0;
  data_.clear();
  lines_.clear();
}

// Takes the first match in index order. Entries with offset 0 are passed over, because 0 is the
// answer for no match.
uint32_t Database::find(char edition, std::string_view name, uint16_t (*fold)(uint16_t)) const {
  for (const Entry& e : entries_) {
    if (e.edition != edition || e.name.size() != name.size() || e.offset == 0) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = fold(static_cast<uint8_t>(e.name[i])) == fold(static_cast<uint8_t>(name[i]));
    if (same) return e.offset;
  }
  return 0;
}

// Drops the current topic first and fills `lines_` only after the whole block has been checked, so
// after a failure the getters find no lines and return nothing.
bool Database::loadTopic(uint32_t offset) {
  topic_ = 0;
  lines_.clear();
  if (!isOpen() || offset == 0) return false;
  std::vector<Line> lines;
  try {
    int64_t at = topicBase_ + offset;
    if (!readBlock(at, "Ch", data_) || data_.size() < 3 || data_[1] > maxLines_) return false;
    const size_t size = data_.size();
    size_t p = 3;
    auto packed = [&](Line& line) {
      if (p >= size || p + 1 + data_[p] > size) return false;
      line.length = data_[p];
      line.text = p + 1;
      p += 1 + static_cast<size_t>(line.length);
      return true;
    };
    Line title{};
    if (!packed(title)) return false;
    lines.push_back(title);
    for (int i = 0; i < data_[1]; ++i) {
      Line line{};
      if (!packed(line) || p + 2 > size) return false;
      line.runCount = data_[p];
      line.linkCount = data_[p + 1];
      // With the two counts at 20, two runs and one link, the runs start at 22, the links at 28
      // and the next line at 34.
      line.runs = p + 2;
      line.links = line.runs + static_cast<size_t>(line.runCount) * kRunSize;
      p = line.links + static_cast<size_t>(line.linkCount) * kLinkSize;
      // Covers the run and link records just stepped over; runs() and links() index them later
      // with no check of their own.
      if (p > size) return false;
      lines.push_back(line);
    }
    lines_ = std::move(lines);
  } catch (const std::bad_alloc&) {
    return false;
  }
  longest_ = data_[0];
  margin_ = data_[2];
  topic_ = offset;
  return true;
}

std::string Database::lineText(int line) const {
  std::string out;
  if (line < 0 || line >= static_cast<int>(lines_.size())) return out;
  const Line& l = lines_[static_cast<size_t>(line)];
  if (line > 0) out.assign(static_cast<size_t>(std::min(margin_, kLineBuffer)), ' ');
  const uint8_t* text = &data_[l.text];
  for (int i = 0; i < l.length && out.size() < kLineBuffer;) {
    const uint8_t b = text[i++];
    if (b != escape_) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    if (i + 2 > l.length) break;
    const size_t word = le16(text + i);
    i += 2;
    // Stops at the word's zero, the end of the dictionary or the length limit, so an offset past
    // the dictionary adds nothing.
    for (size_t j = word; j < dictionary_.size() && dictionary_[j] != 0 && out.size() < kLineBuffer; ++j)
      out.push_back(static_cast<char>(dictionary_[j]));
  }
  return out;
}

std::vector<Run> Database::runs(int line) const {
  std::vector<Run> out;
  if (line < 1 || line >= static_cast<int>(lines_.size())) return out;
  const Line& l = lines_[static_cast<size_t>(line)];
  for (int i = 0; i < l.runCount; ++i) {
    const uint8_t* r = &data_[l.runs + static_cast<size_t>(i) * kRunSize];
    out.push_back({r[0], r[1], r[2]});
  }
  return out;
}

std::vector<Link> Database::links(int line) const {
  std::vector<Link> out;
  if (line < 1 || line >= static_cast<int>(lines_.size())) return out;
  const Line& l = lines_[static_cast<size_t>(line)];
  for (int i = 0; i < l.linkCount; ++i) {
    const uint8_t* k = &data_[l.links + static_cast<size_t>(i) * kLinkSize];
    out.push_back({k[0], k[1], le32(k + 2)});
  }
  return out;
}

int Database::linkCount(int line) const {
  if (line < 1 || line >= static_cast<int>(lines_.size())) return 0;
  return lines_[static_cast<size_t>(line)].linkCount;
}

}  // namespace rz::help
