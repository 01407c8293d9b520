// Print buffer: the target ("prn" the system's print command, "con" the
// screen, any other name a file) and the buffer listing in the four layouts
// of the display mode.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "buffer/print_output.h"
#include "core/ascii_case.h"
#include "core/device_family.h"
#include "logic/print_sink.h"
#include "shell/app.h"
#include "texts/buffer_texts.h"
#include "texts/edition.h"
#include "texts/ops_texts.h"
#include "texts/shell_texts.h"
#include "tui/file_chooser.h"

namespace rz {
namespace {

constexpr int kLineBytes = 16;
constexpr int32_t kPageBytes = 1024;

struct Layout {
  const char* address;
  const char* cell;
  int cells;
  int cellWidth;
  const char* header;
  int lineWidth;
};

// By display mode: bit 0 hexadecimal (else octal), bit 2 words (else bytes).
constexpr Layout kLayouts[4] = {
    {"| %08lo | ", "%03o ", 16, 4, "%02o  ", 78},    // octal bytes
    {"| %06lx | ", "%02X ", 16, 3, "%01X  ", 60},    // hex bytes
    {"| %08lo | ", "%06o ", 8, 7, "   %02o  ", 70},  // octal words
    {"| %06lx | ", "%04X ", 8, 5, "  %01X  ", 52},   // hex words
};

// The console: the listing in a full-screen window that scrolls up when full.
class ScreenSink : public PrintSink {
 public:
  explicit ScreenSink(Tui& tui) : tui_(tui) {}
  bool write(std::string_view bytes) override {
    for (char c : bytes) put(static_cast<uint8_t>(c));
    tui_.presentSoon();
    return true;
  }

 private:
  void put(uint8_t c) {
    if (c == '\n' || c == '\f') return newLine();
    if (c == '\r') {
      column_ = 0;
      return;
    }
    tui_.putCharAttrAt(column_, row_, c, kAttr);
    if (++column_ == kScreenCols) newLine();
  }
  void newLine() {
    column_ = 0;
    if (++row_ < kScreenRows) return;
    row_ = kScreenRows - 1;
    CellScreen& s = tui_.cells();
    for (int r = 1; r < kScreenRows; ++r)
      for (int c = 0; c < kScreenCols; ++c) s.at(c, r - 1) = s.at(c, r);
    for (int c = 0; c < kScreenCols; ++c) s.at(c, row_) = Cell{' ', kAttr};
  }
  static constexpr uint8_t kAttr = 0x07;
  Tui& tui_;
  int column_ = 0;
  int row_ = 0;
};

class FileSink : public PrintSink {
 public:
  explicit FileSink(FileStream& file) : file_(file) {}
  bool write(std::string_view bytes) override { return file_.write(bytes.data(), bytes.size()) == bytes.size(); }

 private:
  FileStream& file_;
};

// The print command's pipe, written as the listing goes. While the command
// is slow to read, the screen stays alive and Esc drops the job.
class PipeSink : public PrintSink {
 public:
  enum class End { Printed, Cancelled, Failed };

  PipeSink(PrintPipe& pipe, Tui& tui, KeySource& keys) : pipe_(pipe), tui_(tui), keys_(keys) {}
  bool write(std::string_view bytes) override {
    if (state_ != State::Open) return false;
    pending_.append(bytes);
    return send(kHeldBack);
  }
  // The listing is over: a complete one goes out and the command must end
  // well; an incomplete one is dropped, unless the command failed first.
  End finish(bool complete) {
    if (state_ == State::Open && !complete) cancel();
    if (state_ == State::Cancelled) return End::Cancelled;
    if (state_ == State::Open && !send(0)) return finish(false);
    pipe_.endInput();
    while (!pipe_.ended(kStepMs)) {
      if (!attend()) return End::Cancelled;
    }
    return state_ == State::Open && pipe_.succeeded() ? End::Printed : End::Failed;
  }

 private:
  enum class State { Open, Cancelled, Failed };
  static constexpr size_t kHeldBack = 64 * 1024;
  static constexpr int kStepMs = 20;

  // Offers what is pending until at most `keep` bytes are left.
  bool send(size_t keep) {
    for (;;) {
      const long n = pipe_.offer(pending_);
      if (n < 0) {
        state_ = State::Failed;
        pending_.clear();
        return false;
      }
      pending_.erase(0, static_cast<size_t>(n));
      if (pending_.size() <= keep) return true;
      if (!attend()) return false;
      pipe_.waitForRoom(kStepMs);
    }
  }
  // One turn of waiting for the command: false once the user pressed Esc.
  bool attend() {
    if (tui_.escTyped()) {
      cancel();
      return false;
    }
    tui_.presentSoon();
    keys_.waitingForInput();
    return true;
  }
  void cancel() {
    pipe_.cancel();
    state_ = State::Cancelled;
    pending_.clear();
  }

  PrintPipe& pipe_;
  Tui& tui_;
  KeySource& keys_;
  State state_ = State::Open;
  std::string pending_;
};

// Buffer bytes of a range in order, a work area at a time; the window is
// put back afterwards, so that the work area again mirrors it.
class Chunks {
 public:
  Chunks(BufferStore& store, int32_t start, int32_t end) : store_(store), start_(start), end_(end) {}
  ~Chunks() { store_.buf_read(store_.window_base(), store_.window_size()); }
  Chunks(const Chunks&) = delete;
  Chunks& operator=(const Chunks&) = delete;

  // Bytes [from, to), following those of the last call; false when the
  // store could not read them (it has said so).
  bool take(int32_t from, int32_t to, uint8_t* out) {
    for (int32_t a = from; a < to; ++a) {
      while (a >= base_ + length_) {
        const int r = begun_ ? store_.buf_get_next(length_) : store_.buf_get_begin(start_, end_, kChunk, length_);
        base_ = begun_ ? base_ + previous_ : start_;
        begun_ = true;
        previous_ = length_;
        if (r != 0 || length_ == 0) return false;
      }
      *out++ = store_.workArea()[a - base_];
    }
    return true;
  }

 private:
  static constexpr uint32_t kChunk = BufferStore::kWorkAreaSize;
  BufferStore& store_;
  int32_t start_, end_;
  bool begun_ = false;
  int32_t base_ = 0;
  uint16_t length_ = 0;
  uint16_t previous_ = 0;
};

void pageHead(PrintOutput& out, const Layout& l, bool hex, bool words, bool first, bool toPrinter) {
  out.printOut("\n");
  if (!first) out.printOut(toPrinter ? "\f" : "\n");
  out.printRepeat('-', l.lineWidth);
  out.printOut("\n|  addr  %s", hex ? "| " : "  | ");
  for (int i = 0; i < l.cells; ++i) out.printOut(l.header, static_cast<unsigned>(words ? 2 * i : i));
  out.printOut("|\n|");
  out.printRepeat('-', l.lineWidth - 2);
  out.printOut("|\n");
}

// The PAL and PLM listings write through the job's output and answer from its
// window: any key stops them.
class ListingOut : public ListingSink {
 public:
  ListingOut(PrintOutput& out, Tui& tui, Operations& ops) : out_(out), tui_(tui), ops_(ops) {}
  void printText(std::string_view text) override { out_.printOut("%.*s", static_cast<int>(text.size()), text.data()); }
  void printRepeat(char ch, int count) override { out_.printRepeat(ch, count); }
  bool stopRequested() override {
    if (out_.good() && !tui_.keyTyped()) return false;
    tui_.closeWindow();
    return true;
  }
  void progressBar(int percent) override { ops_.progress_bar(percent); }
  void awaitKey() override { tui_.readKey(); }

 private:
  PrintOutput& out_;
  Tui& tui_;
  Operations& ops_;
};

}  // namespace

int App::printLogicListing(PrintOutput& out, bool withProgress) {
  ListingOut sink(out, tui_, ops_);
  return dev.family().plm() ? plmArray_.printPlm(sink, withProgress) : palArray_.printPalMap(sink, withProgress);
}

void App::printBufferCommand() { printBuffer(dev.dev_base, static_cast<int32_t>(dev.dev_size)); }

int App::printBuffer(int32_t start, int32_t end) {
  const ShellTexts& t = shellTexts_;
  const BufferTexts& bt = *edition_.buffer;
  const bool ownListing = dev.family().plm() || dev.family().printing == Printing::ArrayPalOnly;
  if (ownListing && !logicListing) {
    tui_.showMessage(MessageKind::Error, textWithName(edition_.ops->logicUnavailable, dev.dev_name));
    return -1;
  }
  std::string name = "prn";
  if (fileDialogPlain(tui_, t.printTargetTitle, name, nullptr) != 0) return -1;
  const bool toScreen = equalsIgnoringCase(name, "con");
  const bool toPrinter = equalsIgnoringCase(name, "prn");
  // The devices always exist, so the opening rule asks about them too.
  if ((toScreen || toPrinter) && !tui_.confirm(textWithName(bt.overwrite_question, name), true)) return -1;

  std::unique_ptr<PrintPipe> pipe;
  FileStream file;
  std::unique_ptr<PrintSink> sink;
  if (toPrinter) {
    pipe = platform_.host.startPrinter();
    if (!pipe) {
      tui_.showMessage(MessageKind::Error, textWithName(bt.cant_open, name));
      return -1;
    }
    sink = std::make_unique<PipeSink>(*pipe, tui_, platform_.keys);
  } else if (toScreen) {
    sink = std::make_unique<ScreenSink>(tui_);
  } else {
    file = files_.open_file(name, "w");
    if (!file) return -1;
    sink = std::make_unique<FileSink>(file);
  }

  if (toScreen) {
    tui_.openWindow(0, 0, kScreenCols - 1, kScreenRows - 1);
    tui_.fillRect(0, 0, kScreenCols - 1, kScreenRows - 1, 0x07);
  } else {
    ops_.progress_open(t.printingTitle);
  }
  int r;
  {
    PrintOutput out(*sink);
    r = ownListing ? logicListing(out, !toScreen) : printRomTable(out, !toScreen, start, end);
    out.flush();
  }

  // The job ends while its window is up: a slow print command can still be
  // cancelled there.
  PipeSink::End printed = PipeSink::End::Printed;
  if (pipe) printed = static_cast<PipeSink&>(*sink).finish(r == 0);
  if (r == 0) tui_.closeWindow();
  if (printed == PipeSink::End::Failed) {
    std::string said = pipe->message();
    if (said.empty()) said = pipe->command();
    tui_.showMessage(MessageKind::Error, textWithName(t.printFailed, said));
  }
  if (file && !file.close()) link_.report_file_error(kWriteFileError);
  return r == 0 && printed == PipeSink::End::Printed ? 0 : -1;
}

int App::printRomTable(PrintOutput& out, bool toPrinter, int32_t start, int32_t end) {
  ops_.progress_range(start, end);
  const bool words = buffer_.wordMode();
  const bool hex = (settings.display_mode & 1) != 0;
  if (words) {
    start &= ~1;
    end = static_cast<int32_t>((int64_t{end} + 1) & ~int64_t{1});
  }
  const Layout& l = kLayouts[(hex ? 1 : 0) + (words ? 2 : 0)];
  const int bytesPerCell = words ? 2 : 1;
  Chunks data(buffer_, start, end);
  uint8_t bytes[kLineBytes];
  const int64_t firstLine = start & ~int64_t{kLineBytes - 1};
  for (int64_t line = firstLine; line < end; line += kLineBytes) {
    const bool last = line + kLineBytes >= end;
    const int32_t from = static_cast<int32_t>(std::max<int64_t>(line, start));
    const int32_t to = static_cast<int32_t>(std::min<int64_t>(line + kLineBytes, end));
    if (!data.take(from, to, bytes)) {
      tui_.closeWindow();
      return -1;
    }
    if (line == firstLine || line % kPageBytes == 0) pageHead(out, l, hex, words, line == firstLine, toPrinter);
    out.printOut(l.address, static_cast<long>(line));
    const int before = static_cast<int>(from - line) / bytesPerCell;
    const int shown = (to - from) / bytesPerCell;
    out.printRepeat(' ', before * l.cellWidth);
    for (int i = 0; i < shown; ++i) {
      const unsigned value = words ? bytes[2 * i] | bytes[2 * i + 1] << 8 : bytes[i];
      out.printOut(l.cell, value);
    }
    out.printRepeat(' ', (l.cells - before - shown) * l.cellWidth);
    out.printOut("|\n");
    if (last || (line + kLineBytes) % kPageBytes == 0) {
      out.printRepeat('-', l.lineWidth);
      out.printOut("\n");
    }
    if (!out.good()) {
      tui_.closeWindow();
      return -1;
    }
    if (toPrinter) {
      if (ops_.progress_advance(to - from) != 0) return -1;
    } else if (!last && tui_.escPressed() != 0) {
      return -1;
    }
  }
  if (!toPrinter) tui_.readKey();
  return 0;
}

}  // namespace rz
