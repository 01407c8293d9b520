// rezoz-helpc: builds the help database from the topic sources, and appends
// a database to a program file.
//
//   rezoz-helpc -o rezoz.hlp SOURCE...        compile (the source syntax is
//                                             described in data/help/README.md)
//   rezoz-helpc --dump SOURCE...              print the topics as compiled
//   rezoz-helpc --append PROGRAM DATABASE     put DATABASE at the end of PROGRAM,
//                                             in place of one appended before
//
// Errors name the source file and line, and leave no output behind.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "buffer/help_database.h"
#include "core/byte_order.h"
#include "platform/codepage.h"

namespace {

namespace help = rz::help;

// Raised for errors the tool finds itself; main prints the text and returns 1.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw Failure(where + ": " + what); }

constexpr int kDefaultWidth = 70, kDefaultHeight = 18;
constexpr size_t kMaxName = 79;              // the viewer compares at most this much of a context
constexpr size_t kMaxSourceBytes = 1 << 22;  // no topic source is anywhere near this

// Positions count code-page bytes from the start of the line's text, without the margin. The
// colour is 1 to 7.
struct Run {
  int start, length, colour;
};
// The target stays a name until all sources are read, so a link may point forward or into another
// source. The place is kept because a missing topic is noticed only then.
struct LinkRef {
  int start, length;
  std::string target;
  std::string where;
};
struct Line {
  std::string text;  // code-page bytes, without the margin
  std::vector<Run> runs;
  std::vector<LinkRef> links;
};
struct Topic {
  char edition = 0;
  std::vector<std::string> names;
  std::string title;
  int margin = 1;
  std::vector<Line> lines;
  std::string where;
  // Place of the topic's block, counted from the "Ca" tag. compile fills it in, and links to the
  // topic are written from it.
  uint32_t offset = 0;
};

// All sources fill the same book, so a size or colour set given in several of them must agree. A
// width or height of 0 means that none was given.
struct Book {
  int width = 0, height = 0;
  std::array<uint8_t, help::kColourCount> colours{};
  bool coloursSet = false;
  std::vector<Topic> topics;
};

int codePageOf(char edition) { return edition == 'r' ? 866 : 437; }

// Letter case as the edition's program compares topic names.
uint8_t fold(char edition, uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + 32);
  if (edition == 'r' && b >= 0x80 && b <= 0x8F) return static_cast<uint8_t>(b + 0x20);
  // Code page 866 splits its small letters: А to П lie 0x20 below theirs, Р to Я 0x50 below. So
  // 0x8F becomes 0xAF, but 0x90 becomes 0xE0.
  if (edition == 'r' && b >= 0x90 && b <= 0x9F) return static_cast<uint8_t>(b + 0x50);
  return b;
}
std::string folded(char edition, const std::string& s) {
  std::string out;
  for (char c : s) out.push_back(static_cast<char>(fold(edition, static_cast<uint8_t>(c))));
  return out;
}

// UTF-8 text as bytes of the code page.
class Converter {
 public:
  // Only a view of the text is kept, so the caller's string must outlive the converter.
  Converter(std::string_view text, int codePage, std::string where)
      : text_(text), codePage_(codePage), where_(std::move(where)) {}
  bool done() const { return pos_ >= text_.size(); }
  // Gives 0 at the end of the text. Inside a longer UTF-8 sequence the byte has its high bit set,
  // so it can never be mistaken for a brace or a bar.
  char peekAscii() const { return done() ? 0 : text_[pos_]; }
  // Must not be called once done() is true: the first byte is read without a check.
  uint8_t next() {
    const auto b = static_cast<uint8_t>(text_[pos_]);
    char32_t cp = b;
    size_t n = 1;
    if (b >= 0x80) {
      // The top bits of the first byte give the length of the sequence; a stray continuation byte
      // gives 0 and is refused.
      n = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
      if (n == 0 || pos_ + n > text_.size()) fail(where_, "bad UTF-8");
      // Keeps the payload bits of the first byte. П is D0 9F: n is 2, D0 & 1F is 10, and the
      // second byte makes it 10 << 6 | 1F, or 0x41F.
      cp = b & (0x7F >> n);
      for (size_t i = 1; i < n; ++i) {
        const auto c = static_cast<uint8_t>(text_[pos_ + i]);
        if ((c & 0xC0) != 0x80) fail(where_, "bad UTF-8");
        cp = (cp << 6) | (c & 0x3F);
      }
    }
    pos_ += n;
    if (cp == '\t') fail(where_, "a tab in the text: use blanks");
    const int byte = rz::byteOfCodePoint(codePage_, cp);
    if (byte < 0) fail(where_, "a character that code page " + std::to_string(codePage_) + " does not have");
    return static_cast<uint8_t>(byte);
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int codePage_;
  std::string where_;
};

// For titles and topic names, where braces have no special meaning.
std::string convert(std::string_view text, char edition, const std::string& where) {
  Converter c(text, codePageOf(edition), where);
  std::string out;
  while (!c.done()) out.push_back(static_cast<char>(c.next()));
  return out;
}

// A body line: {N:text} colours text with colour N (1-7), {text|topic} links
// text to a topic, {{ and }} are braces.
Line parseLine(std::string_view src, char edition, const std::string& where) {
  Line line;
  Converter c(src, codePageOf(edition), where);
  while (!c.done()) {
    const char a = c.peekAscii();
    if (a == '}') {
      c.next();
      // At the end of the line the peek gives 0, so a single brace there is refused too.
      if (c.peekAscii() != '}') fail(where, "a lone '}' (write '}}' for a brace)");
      c.next();
      line.text.push_back('}');
      continue;
    }
    if (a != '{') {
      line.text.push_back(static_cast<char>(c.next()));
      continue;
    }
    c.next();
    if (c.peekAscii() == '{') {
      c.next();
      line.text.push_back('{');
      continue;
    }
    std::string inner;
    std::string target;
    bool inTarget = false;
    // Collects up to the closing brace. The first bar switches from text to target, a later one is
    // part of the target. Braces cannot be written in here, not even doubled.
    for (;;) {
      if (c.done()) fail(where, "'{' without its '}'");
      const char x = c.peekAscii();
      if (x == '}') {
        c.next();
        break;
      }
      if (x == '{') fail(where, "'{' inside '{...}'");
      if (x == '|' && !inTarget) {
        c.next();
        inTarget = true;
        continue;
      }
      (inTarget ? target : inner).push_back(static_cast<char>(c.next()));
    }
    const int start = static_cast<int>(line.text.size());
    // After "See ", {3:Note} gives a run with start 4, length 4 and colour 3. A bar rules this
    // form out, so {1:a|b} is a link with the text "1:a".
    if (!inTarget && inner.size() >= 2 && inner[0] >= '1' && inner[0] <= '7' && inner[1] == ':') {
      const std::string text = inner.substr(2);
      if (text.empty()) fail(where, "an empty coloured text");
      line.runs.push_back({start, static_cast<int>(text.size()), inner[0] - '0'});
      line.text += text;
    } else if (inTarget) {
      while (!target.empty() && target.back() == ' ') target.pop_back();
      while (!target.empty() && target.front() == ' ') target.erase(target.begin());
      // Blanks around the target have been dropped, but those in the shown text stay and count in
      // the link's length.
      if (inner.empty() || target.empty()) fail(where, "a link needs a text and a topic: {text|topic}");
      line.links.push_back({start, static_cast<int>(inner.size()), target, where});
      line.text += inner;
    } else {
      fail(where, "'{" + inner + "}' is neither {N:text} nor {text|topic}");
    }
  }
  return line;
}

int number(const std::string& s, int low, int high, const std::string& where) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // An empty string needs its own test because strtol stops at its terminator as if all had been
  // read. A number too large for long comes back as the extreme value and fails the range test.
  if (s.empty() || *end != 0 || v < low || v > high)
    fail(where, "'" + s + "' is not a number from " + std::to_string(low) + " to " + std::to_string(high));
  return static_cast<int>(v);
}

// Splits at white space; several blanks in a row give no empty words.
std::vector<std::string> words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Drops the blank lines that separate a topic from the next one. Those between lines of text stay.
void finishTopic(Topic* t) {
  if (t == nullptr) return;
  while (!t->lines.empty() && t->lines.back().text.empty()) t->lines.pop_back();
}

void readSource(const std::string& path, Book& book) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot be read");
  // Edition and current topic belong to one source, so each file must name its edition before its
  // first topic.
  char edition = 0;
  Topic* topic = nullptr;
  std::string raw;
  size_t total = 0;
  for (int number_ = 1; std::getline(in, raw); ++number_) {
    // One more for the line end that getline removed.
    total += raw.size() + 1;
    if (total > kMaxSourceBytes) fail(path, "too large for a help source");
    const std::string where = path + ":" + std::to_string(number_);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    while (!raw.empty() && raw.back() == ' ') raw.pop_back();
    // A # or @ counts only in the first column, but there it does so even in the middle of a
    // topic's text.
    if (!raw.empty() && raw[0] == '#') continue;
    if (!raw.empty() && raw[0] == '@') {
      const size_t cut = raw.find(' ');
      const std::string directive = raw.substr(1, cut == std::string::npos ? std::string::npos : cut - 1);
      // The rest is kept unsplit for @title, whose inner blanks matter; the other directives use
      // the split words.
      const std::string rest = cut == std::string::npos ? std::string() : raw.substr(cut + 1);
      const std::vector<std::string> args = words(rest);
      if (directive == "edition") {
        if (args.size() != 1 || (args[0] != "e" && args[0] != "r")) fail(where, "@edition e or @edition r");
        if (topic != nullptr) fail(where, "@edition comes before the topics");
        edition = args[0][0];
      } else if (directive == "width" || directive == "height") {
        if (args.size() != 1 || topic != nullptr) fail(where, "@" + directive + " N, before the topics");
        const int v = directive == "width" ? number(args[0], 10, 78, where) : number(args[0], 2, 22, where);
        int& field = directive == "width" ? book.width : book.height;
        // 0 stands for not yet given. Repeating the same value is allowed, so every source can
        // carry the same settings.
        if (field != 0 && field != v) fail(where, "@" + directive + " differs from an earlier one");
        field = v;
      } else if (directive == "colours") {
        if (args.size() != help::kColourCount || topic != nullptr)
          fail(where, "@colours takes 12 hexadecimal attributes, before the topics");
        std::array<uint8_t, help::kColourCount> set{};
        for (size_t i = 0; i < args.size(); ++i) {
          char* end = nullptr;
          const long v = std::strtol(args[i].c_str(), &end, 16);
          // The first attribute may not be 0, so a given set always differs from the twelve zero
          // bytes that compile writes when there is none.
          if (*end != 0 || v < 0 || v > 0xFF || (i == 0 && v == 0)) fail(where, "bad attribute '" + args[i] + "'");
          set[i] = static_cast<uint8_t>(v);
        }
        if (book.coloursSet && book.colours != set) fail(where, "@colours differs from an earlier one");
        book.colours = set;
        book.coloursSet = true;
      } else if (directive == "topic") {
        if (edition == 0) fail(where, "@edition first");
        if (args.empty()) fail(where, "@topic needs a name");
        // The old topic is finished before the new one is added: push_back may move the whole
        // vector, which would leave this pointer dangling. It is set again right after.
        finishTopic(topic);
        book.topics.push_back(Topic{});
        topic = &book.topics.back();
        topic->edition = edition;
        topic->where = where;
        // Each word is a name of its own, so one topic can answer to several names, and none of
        // them holds a blank.
        for (const std::string& n : args) {
          std::string name = convert(n, edition, where);
          if (name.size() > kMaxName) fail(where, "a topic name longer than 79 characters never matches");
          topic->names.push_back(name);
        }
      } else if (directive == "title" || directive == "margin") {
        if (topic == nullptr) fail(where, "@" + directive + " outside a topic");
        // The length of each line is checked against the margin in force when it is read, so the
        // margin may not change afterwards. A blank line already counts as text.
        if (!topic->lines.empty()) fail(where, "@" + directive + " comes before the text of its topic");
        if (directive == "title") {
          topic->title = convert(rest, edition, where);
        } else {
          if (args.size() != 1) fail(where, "@margin N");
          topic->margin = number(args[0], 0, 20, where);
        }
      } else {
        fail(where, "unknown directive @" + directive);
      }
      continue;
    }
    if (topic == nullptr) {
      // Blank lines before the first topic are skipped; inside a topic they become empty lines.
      if (raw.empty()) continue;
      fail(where, "text outside a topic");
    }
    Line line = parseLine(raw, edition, where);
    // Measured after conversion, so a Cyrillic letter counts as one byte and the markup not at
    // all.
    if (topic->margin + static_cast<int>(line.text.size()) > help::kLineBuffer)
      fail(where, "a line longer than " + std::to_string(help::kLineBuffer - topic->margin) + " characters");
    // Each of these counts is stored in a single byte.
    if (line.runs.size() > 255 || line.links.size() > 255) fail(where, "too many runs or links on one line");
    topic->lines.push_back(std::move(line));
    if (topic->lines.size() > static_cast<size_t>(help::kMaxTopicLines)) fail(where, "more than 255 lines in a topic");
  }
  // No @topic follows the last topic, so its blank lines are cut here.
  finishTopic(topic);
  // The loop ends in the same way at the end of the file and on a read error; only bad() tells
  // them apart.
  if (in.bad()) throw Failure(path + ": read error");
}

// ---- Encoding ------------------------------------------------------------------

void put16(std::string& out, size_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Shortens the texts with a dictionary of words. The constructor reads the whole book to choose
// the escape byte and the words; pack then replaces each chosen word by the escape byte and the
// word's 16-bit offset.
class Packer {
 public:
  explicit Packer(const Book& book) {
    std::array<bool, 256> used{};
    std::map<std::string, int> counts;
    auto scan = [&](const std::string& text) {
      for (char c : text) used[static_cast<uint8_t>(c)] = true;
      // A reference takes three bytes, so a shorter word could never gain anything.
      for (const std::string& w : words(text))
        if (w.size() >= 4) ++counts[w];
    };
    for (const Topic& t : book.topics) {
      scan(t.title);
      for (const Line& l : t.lines) scan(l.text);
    }
    // The escape must be a byte that no title or line contains, or a plain character would be read
    // as a reference. The search starts at 1 because 0 means none found.
    for (int b = 1; b < 256 && escape_ == 0; ++b)
      if (!used[static_cast<size_t>(b)]) escape_ = static_cast<uint8_t>(b);
    if (escape_ == 0) throw Failure("the texts use every byte: no escape byte for the dictionary is left");
    // A word earns its place when its uses save more than it costs.
    std::vector<std::pair<long, std::string>> worth;
    for (const auto& [w, n] : counts) {
      // Each use saves the length less three; the entry costs the length plus its ending zero. A
      // six-letter word used four times gains 4 * 3 - 7 = 5 and is taken; used twice it gives -1
      // and stays out.
      const long gain = static_cast<long>(n) * static_cast<long>(w.size() - 3) - static_cast<long>(w.size() + 1);
      if (gain > 0) worth.emplace_back(gain, w);
    }
    // Best gain first, so that the most useful words are in if the dictionary fills up.
    std::sort(worth.begin(), worth.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [gain, w] : worth) {
      // Offsets and the size of the dictionary are written in 16 bits.
      if (dictionary_.size() + w.size() + 1 > 0xFFFF) break;
      offsets_[w] = dictionary_.size();
      dictionary_ += w;
      dictionary_.push_back('\0');
    }
  }

  uint8_t escape() const { return escape_; }
  const std::string& dictionary() const { return dictionary_; }

  std::string pack(const std::string& text) const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
      // Blanks are copied one by one, so the spacing of a line comes through unchanged.
      if (text[i] == ' ') {
        out.push_back(' ');
        ++i;
        continue;
      }
      const size_t end = std::min(text.find(' ', i), text.size());
      const std::string w = text.substr(i, end - i);
      const auto found = offsets_.find(w);
      // A word matches only as a whole and in the same case: with a comma attached it is a
      // different word.
      if (found != offsets_.end()) {
        out.push_back(static_cast<char>(escape_));
        put16(out, found->second);
      } else {
        out += w;
      }
      i = end;
    }
    // The packed text is preceded by its length in one byte.
    if (out.size() > 255) throw Failure("a line that packs to more than 255 bytes");
    std::string line(1, static_cast<char>(out.size()));
    return line + out;
  }

 private:
  uint8_t escape_ = 0;
  std::string dictionary_;
  std::map<std::string, size_t> offsets_;
};

// Topic names of an edition, folded, to their topics.
using Names = std::map<std::pair<char, std::string>, const Topic*>;

// Block layout: longest line, line count and margin in a byte each, the packed title, then for
// each line its packed text, two counts, three bytes per run and six per link. The order has to
// match what the reader of the database expects.
std::string encodeTopic(const Topic& t, const Packer& packer, const Names& names) {
  std::string out;
  int longest = 0;
  for (const Line& l : t.lines) longest = std::max(longest, t.margin + static_cast<int>(l.text.size()));
  out.push_back(static_cast<char>(std::min(longest, 255)));
  out.push_back(static_cast<char>(t.lines.size()));
  out.push_back(static_cast<char>(t.margin));
  // The blanks around a title are part of the stored text. Without a title only a zero length byte
  // is written.
  out += packer.pack(t.title.empty() ? std::string() : " " + t.title + " ");
  for (const Line& l : t.lines) {
    out += packer.pack(l.text);
    out.push_back(static_cast<char>(l.runs.size()));
    out.push_back(static_cast<char>(l.links.size()));
    for (const Run& r : l.runs) {
      out.push_back(static_cast<char>(r.start));
      out.push_back(static_cast<char>(r.length));
      out.push_back(static_cast<char>(r.colour));
    }
    for (const LinkRef& k : l.links) {
      out.push_back(static_cast<char>(k.start));
      out.push_back(static_cast<char>(k.length));
      // at() finds the topic because checkBook has already looked up every link. While offsets are
      // still being set the value may be wrong, but it takes four bytes in any case.
      put32(out, names.at({t.edition, folded(t.edition, k.target)})->offset);
    }
  }
  if (out.size() > 0xFFFF) fail(t.where, "a topic larger than 65535 bytes");
  return out;
}

// Checks what can only be known once all sources are read. The returned map points into
// book.topics, so no topic may be added while it is in use.
Names checkBook(const Book& book) {
  Names names;
  for (const Topic& t : book.topics)
    for (const std::string& n : t.names)
      if (!names.emplace(std::make_pair(t.edition, folded(t.edition, n)), &t).second)
        fail(t.where, "topic name '" + n + "' is already taken");
  // The first topic seen of each edition triggers the search for that edition's contents topic.
  std::set<char> editions;
  for (const Topic& t : book.topics)
    if (editions.insert(t.edition).second && !names.count({t.edition, "*"}))
      fail(t.where, std::string("edition ") + t.edition + " has no contents topic \"*\"");
  for (const Topic& t : book.topics)
    for (const Line& l : t.lines)
      for (const LinkRef& k : l.links) {
        if (!names.count({t.edition, folded(t.edition, k.target)}))
          fail(k.where, "link to '" + k.target + "', which is no topic of this edition");
        if (k.start + k.length > 255) fail(k.where, "a link beyond column 255");
      }
  return names;
}

std::string compile(Book& book) {
  if (book.topics.empty()) throw Failure("no topics");
  // Must come before any encoding, which relies on its checks. The map points at the topics
  // themselves, so offsets set below are seen through it.
  const Names names = checkBook(book);
  const Packer packer(book);

  // Offsets do not change the size of a topic block: place them, then encode.
  std::vector<std::string> blocks;
  uint32_t at = 2;  // past the "Ca" tag
  for (Topic& t : book.topics) {
    t.offset = at;
    // The 4 covers the "Ch" tag and the 16-bit size in front of each block. With a first block of
    // 100 bytes at 2, the second lies at 2 + 4 + 100 = 106.
    at += 4 + static_cast<uint32_t>(encodeTopic(t, packer, names).size());
  }
  size_t maxLines = 0, entryCount = 0;
  std::string index;
  for (const Topic& t : book.topics) {
    blocks.push_back(encodeTopic(t, packer, names));
    maxLines = std::max(maxLines, t.lines.size());
    // One index entry per name, so a topic with three names appears three times with the same
    // offset. Names keep their letter case here, though duplicates were judged without it.
    for (const std::string& n : t.names) {
      put32(index, t.offset);
      index.push_back(t.edition);
      index += n;
      index.push_back('\0');
      ++entryCount;
    }
  }
  // Both numbers go out in 16 bits, which put16 would otherwise cut without notice.
  if (index.size() > 0xFFFF || entryCount > 0xFFFF) throw Failure("too many topic names for the index");

  // The header fields have no tags and are known by position only, so none may be moved or resized
  // alone.
  std::string out(help::kMagic, sizeof help::kMagic);
  for (int i = 0; i < help::kColourCount; ++i)
    out.push_back(static_cast<char>(book.coloursSet ? book.colours[static_cast<size_t>(i)] : 0));
  out.push_back(static_cast<char>(book.width != 0 ? book.width : kDefaultWidth));
  out.push_back(static_cast<char>(book.height != 0 ? book.height : kDefaultHeight));
  out.push_back(1);  // format version
  put16(out, maxLines);
  out.append(4, '\0');
  out.push_back(static_cast<char>(packer.escape()));
  put16(out, entryCount);
  out += "Sa";
  put16(out, packer.dictionary().size());
  out += packer.dictionary();
  out += "Ka";
  put16(out, index.size());
  out += index;
  // This section carries no size of its own: the blocks run to the end, in the order of the topics
  // that the offsets were computed for.
  out += "Ca";
  for (const std::string& b : blocks) {
    out += "Ch";
    put16(out, b.size());
    out += b;
  }
  return out;
}

// One line per item, texts as code-page bytes: what a reader of the database
// must find again.
void dump(const Book& book) {
  for (const Topic& t : book.topics) {
    std::printf("T %c", t.edition);
    for (const std::string& n : t.names) std::printf(" %s", n.c_str());
    // Shows the title with the blanks it is stored with. The temporary string lives until printf
    // returns, so its pointer is valid for the call.
    std::printf("\nH %s\nM %d\n", t.title.empty() ? "" : (" " + t.title + " ").c_str(), t.margin);
    for (const Line& l : t.lines) {
      std::printf("B %s\n", l.text.c_str());
      for (const Run& r : l.runs) std::printf("R %d %d %d\n", r.start, r.length, r.colour);
      for (const LinkRef& k : l.links) std::printf("K %d %d %s\n", k.start, k.length, k.target.c_str());
    }
  }
}

void writeFile(const std::string& path, const std::string& bytes) {
  // The bytes go to a neighbouring file that is renamed only when complete, so a failed write
  // leaves an older database as it was.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered and can itself fail, so the stream is tested only
    // after it.
    out.close();
    if (!out) {
      std::filesystem::remove(temp);
      throw Failure(path + ": cannot be written");
    }
  }
  std::filesystem::rename(temp, path);
}

std::string readFile(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot be read");
  std::string bytes;
  char block[65536];
  // The last, shorter block makes read fail although bytes have arrived; gcount keeps it from
  // being lost.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    bytes.append(block, static_cast<size_t>(in.gcount()));
    if (bytes.size() > limit) throw Failure(path + ": too large");
  }
  return bytes;
}

// The program keeps its own bytes; a database appended before (by an earlier
// build step on the same file) is cut off first, so appending twice leaves one.
void append(const std::string& program, const std::string& database) {
  const std::string db = readFile(database, 1 << 24);
  if (db.size() < help::kHeaderSize || std::memcmp(db.data(), help::kMagic, sizeof help::kMagic) != 0)
    throw Failure(database + ": not a help database");
  namespace fs = std::filesystem;
  const auto size = static_cast<uint64_t>(fs::file_size(program));
  {
    std::ifstream in(program, std::ios::binary);
    unsigned char tail[4];
    if (size >= 4 + 3 + sizeof help::kMagic && in.seekg(static_cast<std::streamoff>(size - 4)) &&
        in.read(reinterpret_cast<char*>(tail), 4)) {
      const uint64_t length = rz::le32(tail);
      unsigned char mark[3 + sizeof help::kMagic];
      if (length >= help::kHeaderSize + 4 && length + 3 <= size &&
          in.seekg(static_cast<std::streamoff>(size - length - 3)) &&
          in.read(reinterpret_cast<char*>(mark), sizeof mark) && std::memcmp(mark, help::kAppendMark, 3) == 0 &&
          std::memcmp(mark + 3, help::kMagic, sizeof help::kMagic) == 0) {
        in.close();
        fs::resize_file(program, size - length - 3);
      }
    }
  }
  std::string tail(reinterpret_cast<const char*>(help::kAppendMark), 3);
  tail += db;
  put32(tail, static_cast<uint32_t>(db.size() + 4));
  std::ofstream out(program, std::ios::binary | std::ios::app);
  out.write(tail.data(), static_cast<std::streamsize>(tail.size()));
  out.close();
  if (!out) throw Failure(program + ": cannot be written");
}

int usage() {
  std::fprintf(stderr,
               "usage: rezoz-helpc -o DATABASE SOURCE...\n"
               "       rezoz-helpc --dump SOURCE...\n"
               "       rezoz-helpc --append PROGRAM DATABASE\n");
  // Wrong arguments give 2, while a failed run gives 1.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    // Recognised only as the first argument, and it takes exactly two files.
    if (!args.empty() && args[0] == "--append") {
      if (args.size() != 3) return usage();
      append(args[1], args[2]);
      return 0;
    }
    std::string output;
    bool dumping = false;
    std::vector<std::string> sources;
    for (size_t i = 0; i < args.size(); ++i) {
      // A -o with nothing after it falls through to the option test below and prints the usage.
      if (args[i] == "-o" && i + 1 < args.size()) {
        output = args[++i];
      } else if (args[i] == "--dump") {
        dumping = true;
      } else if (!args[i].empty() && args[i][0] == '-') {
        return usage();
      } else {
        sources.push_back(args[i]);
      }
    }
    if (sources.empty() || (output.empty() && !dumping)) return usage();
    Book book;
    for (const std::string& s : sources) readSource(s, book);
    // Also runs for --dump, so a listing appears only for sources that compile. With both options
    // the sources are listed and then written.
    const std::string database = compile(book);
    if (dumping) dump(book);
    if (!output.empty()) writeFile(output, database);
    return 0;
  } catch (const Failure& e) {
    std::fprintf(stderr, "rezoz-helpc: %s\n", e.what());
  } catch (const std::exception& e) {
    // Catches what the library throws, such as a filesystem error while renaming or resizing.
    std::fprintf(stderr, "rezoz-helpc: %s\n", e.what());
  }
  return 1;
}
