/*
 * Runs the same lines on one port or on several at once, repeats that chip after chip, and lists
 * the serial ports. runProduction names the ports and calls runChip once, or leaves it to runLoop
 * to call it for each chip. A gang has one thread a port, each with its own copy of the options
 * and environment. Their output meets in one GangBoard, reached through a MemberSink each, whose
 * mutex keeps lines and bars whole. The statuses are read only after all threads have ended.
 */
#include "batch/production.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/line_ui.h"
#include "batch/run_record.h"
#include "platform/codepage.h"
#include "platform/port_scan.h"
#include "platform/serial.h"
#include "platform/tty_prompt.h"
#include "texts/batch_texts.h"
#include "texts/edition.h"

namespace rz {
namespace {

// The output of a gang: whole lines, each marked with its port, and one bar
// line a port under them on the error stream while any bar is open.
class GangBoard {
 public:
  // One slot a port, never resized, so a port's index stays its row among the bars.
  GangBoard(std::FILE* err, size_t ports) : err_(err), bars_(ports) {}

  // Erasing, writing and drawing happen under one lock, so no other thread's output comes between.
  // The stream is flushed before the bars are drawn, because they go to err_ and could otherwise
  // overtake the line.
  void line(std::FILE* stream, std::string_view text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    erase();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    draw();
  }
  void bar(size_t index, std::string prefix, std::string_view text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    erase();
    // An empty text closes this port's bar; the others stay in their slots.
    bars_[index] = text.empty() ? std::string() : std::move(prefix) + std::string(text);
    draw();
  }

 private:
  void erase() {
    if (drawn_ == 0) return;
    // Goes up over the rows drawn last and clears from there to the end of the screen. drawn_ must
    // therefore match the rows printed: after a drawing for 3 ports the cursor goes up 3 lines.
    std::fprintf(err_, "\033[%dA\r\033[J", drawn_);
    drawn_ = 0;
  }
  void draw() {
    // With no bar open nothing is drawn and drawn_ stays 0; the flush still sends what erase
    // wrote.
    if (std::all_of(bars_.begin(), bars_.end(), [](const std::string& b) { return b.empty(); })) {
      std::fflush(err_);
      return;
    }
    for (const std::string& b : bars_) {
      // A port without an open bar gets an empty row, so the rows don't shift when bars open and
      // close.
      std::fputs(b.c_str(), err_);
      std::fputs("\033[K\n", err_);
    }
    drawn_ = static_cast<int>(bars_.size());
    std::fflush(err_);
  }

  std::mutex mutex_;
  std::FILE* err_;
  std::vector<std::string> bars_;
  int drawn_ = 0;
};

class MemberSink final : public LineSink {
 public:
  MemberSink(GangBoard& board, size_t index, const std::string& name)
      : board_(board), index_(index), prefix_(name + ": ") {}
  void line(std::FILE* stream, std::string_view utf8) override { board_.line(stream, prefix_ + std::string(utf8)); }
  void bar(std::string_view utf8) override { board_.bar(index_, prefix_, utf8); }

 private:
  GangBoard& board_;
  size_t index_;
  std::string prefix_;
};

// One chip on every port: the status of each.
std::vector<int> runChip(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env,
                         const PortRunner& runner, const std::vector<std::string>& names) {
  // One port or none runs in the caller's thread with the environment unchanged, so its lines
  // carry no port mark.
  if (options.ports.size() <= 1) return {runner(options, env)};
  const size_t n = options.ports.size();
  GangBoard board(env.err, n);
  // The environments keep plain pointers to the sinks. Holding each by unique_ptr keeps its
  // address fixed while the vector grows.
  std::vector<std::unique_ptr<MemberSink>> sinks;
  std::vector<BatchOptions> own(n, options);
  std::vector<BatchEnvironment> envs(n, env);
  // Each thread writes its own element alone, so the vector needs no lock.
  std::vector<int> status(n, kBatchUsage);
  for (size_t i = 0; i < n; ++i) {
    sinks.push_back(std::make_unique<MemberSink>(board, i, names[i]));
    own[i].port = options.ports[i];
    own[i].ports = {options.ports[i]};
    envs[i].sink = sinks.back().get();
    envs[i].portName = names[i];
    envs[i].gang = true;
  }
  {
    // The end of this block joins the threads: jthread's destructor waits. Only then is status
    // complete, and the board and sinks, declared before, are still alive until that point. The
    // index is captured by value because the loop changes it while threads start.
    std::vector<std::jthread> members;
    for (size_t i = 0; i < n; ++i) members.emplace_back([&, i] { status[i] = runner(own[i], envs[i]); });
  }
  // The summary names every port that did not run its lines to the end.
  std::string failed;
  for (size_t i = 0; i < n; ++i)
    if (status[i] != kBatchDone) failed += (failed.empty() ? "" : ", ") + names[i];
  if (!failed.empty()) {
    LineOutput out(env.out, env.err, edition.codePage, false);
    // The text is converted before the names go in, and userText writes it as it is; error() would
    // convert it a second time.
    out.userText("error: " + withNames(toUtf8(edition.codePage, edition.batch->gangAborted), {failed}));
  }
  return status;
}

// A gang's status: 2 when a port could not be set up, else 1 when one aborted.
int gangStatus(const std::vector<int>& status) {
  if (std::find(status.begin(), status.end(), kBatchUsage) != status.end()) return kBatchUsage;
  if (std::find(status.begin(), status.end(), kBatchAborted) != status.end()) return kBatchAborted;
  return kBatchDone;
}

int runLoop(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env, const PortRunner& runner,
            const std::vector<std::string>& names) {
  const BatchTexts& t = *edition.batch;
  LineOutput out(env.out, env.err, edition.codePage, false);
  // The terminal is opened before the first chip, so a loop that could not ask for the next one
  // programs nothing.
  std::unique_ptr<TerminalPrompt> prompt = TerminalPrompt::open();
  if (!prompt) {
    // Here the error stream is given as the output stream, so this message goes there.
    LineOutput(env.err, env.err, edition.codePage, false).error(t.loopNeedsTerminal);
    return kBatchUsage;
  }
  // Stands in when the caller gave no flag, so the loop can read stop without a null test.
  const std::atomic<bool> never{false};
  const std::atomic<bool>& stop = env.stop != nullptr ? *env.stop : never;
  const size_t n = names.size();
  std::vector<int> chips(n, 0), passed(n, 0);
  bool interrupted = false;
  bool setUpFailed = false;
  for (;;) {
    const std::vector<int> status = runChip(options, edition, env, runner, names);
    for (size_t i = 0; i < n; ++i) {
      // Counted before the tests below, so a chip cut short by an interrupt or a failed set-up is
      // in the totals as not passed.
      ++chips[i];
      if (status[i] == kBatchDone) ++passed[i];
    }
    if (stop.load()) {
      interrupted = true;
      break;
    }
    // A port that cannot be set up fails every chip alike: no use asking on.
    if (std::all_of(status.begin(), status.end(), [](int s) { return s == kBatchUsage; })) {
      setUpFailed = true;
      break;
    }
    // An interrupt at the prompt ends the loop without setting interrupted: no chip was under way,
    // and the status follows from the counts alone.
    if (prompt->ask(toUtf8(edition.codePage, t.nextChip), stop) != TerminalPrompt::Answer::Go) {
      if (stop.load()) prompt->say("");
      break;
    }
  }
  bool allPassed = true;
  for (size_t i = 0; i < n; ++i) {
    // The third number is derived: 5 chips with 3 passed are shown as 5, 3 and 2.
    const std::string counts =
        withNames(toUtf8(edition.codePage, t.chipsCounted),
                  {std::to_string(chips[i]), std::to_string(passed[i]), std::to_string(chips[i] - passed[i])});
    out.userText(n > 1 ? names[i] + ": " + counts : counts);
    allPassed = allPassed && passed[i] == chips[i];
  }
  if (setUpFailed) return kBatchUsage;
  return interrupted || !allPassed ? kBatchAborted : kBatchDone;
}

}  // namespace

std::string withNames(std::string_view text, std::initializer_list<std::string_view> names) {
  std::string out;
  auto name = names.begin();
  // Text is cut off behind each hole and names go straight to the result, so a name is never
  // searched. Surplus names are dropped and surplus holes stay: "%s of %s" with the single name
  // "2" gives "2 of %s".
  for (size_t at; name != names.end() && (at = text.find("%s")) != std::string_view::npos; ++name) {
    out.append(text.substr(0, at));
    out.append(*name);
    text.remove_prefix(at + 2);
  }
  out.append(text);
  return out;
}

std::vector<std::string> gangNames(const std::vector<std::string>& ports) {
  std::vector<std::string> names;
  std::map<std::string, int> seen;
  for (const std::string& port : ports) {
    // The ports A, B, A are named A, B, A#2.
    const int count = ++seen[port];
    names.push_back(count == 1 ? port : port + "#" + std::to_string(count));
  }
  return names;
}

int runProduction(const BatchOptions& options, const Edition& edition, const BatchEnvironment& env,
                  const PortRunner& runner) {
  const std::vector<std::string> names =
      gangNames(options.ports.empty() ? std::vector<std::string>{""} : options.ports);
  if (options.loop) return runLoop(options, edition, env, runner, names);
  return gangStatus(runChip(options, edition, env, runner, names));
}

std::vector<std::string> portListing(const BatchOptions& options, const Edition& edition, const PortProber& prober,
                                     const std::string& devRoot, const std::string& sysRoot) {
  const BatchTexts& t = *edition.batch;
  std::vector<std::string> lines;
  for (const SerialPortEntry& port : listSerialPorts(devRoot, sysRoot)) {
    std::string line = port.path;
    if (!port.target.empty()) line += " -> " + port.target;
    // The devices behind the by-id names are probed under their own names.
    if (options.probe && port.target.empty()) {
      line += ": ";
      // A port in use elsewhere is reported without calling the prober, which would open it.
      if (portHeldElsewhere(port.path)) {
        line += toUtf8(edition.codePage, t.probeHeld);
      } else {
        const ProbeAnswer a = prober(port.path);
        switch (a.kind) {
          case ProbeAnswer::Kind::Programmer:
            line += withNames(toUtf8(edition.codePage, t.probeFound), {a.serialNumber, withoutControls(a.firmware)});
            break;
          case ProbeAnswer::Kind::Nothing:
            line += toUtf8(edition.codePage, t.probeNone);
            break;
          case ProbeAnswer::Kind::CannotOpen:
            line += toUtf8(edition.codePage, a.error);
            break;
        }
      }
    }
    lines.push_back(std::move(line));
    // An adapter that holds answers back costs a wait at every command: the
    // note's lines follow the port's.
    if (port.target.empty()) {
      // The timer is looked up with or without --probe.
      if (const std::optional<LatencyTimer> timer = readLatencyTimer(port.path, sysRoot); timer && timer->slow()) {
        std::string_view note = t.latencySlow;
        const std::string ms = std::to_string(timer->ms), set = latencyTimerSetCommand(*timer),
                          rule = latencyTimerUdevRule(*timer);
        const std::string_view names[] = {ms, set, rule};
        size_t used = 0;
        // Takes the note line by line; the step also removes the line end, except after the last
        // line, which has none.
        for (size_t end; !note.empty(); note.remove_prefix(end == note.size() ? end : end + 1)) {
          end = std::min(note.find('\n'), note.size());
          const std::string piece = toUtf8(edition.codePage, note.substr(0, end));
          // Counts the percent signs of this line to see how many names it takes. If the lines
          // have 1, 0 and 2, the first gets the milliseconds, the second is copied, and the third
          // gets the command and the rule. A line needing more names than are left is copied
          // unfilled.
          const size_t holes = static_cast<size_t>(std::count(note.begin(), note.begin() + end, '%'));
          if (holes == 1 && used < std::size(names)) {
            lines.push_back(withNames(piece, {names[used++]}));
          } else if (holes == 2 && used + 1 < std::size(names)) {
            lines.push_back(withNames(piece, {names[used], names[used + 1]}));
            used += 2;
          } else {
            lines.push_back(piece);
          }
        }
      }
    }
  }
  return lines;
}

}  // namespace rz
