/*
 * Turns the calls of the operations and of the command-file window into plain lines, with one
 * progress bar kept below them. LineUi and LineWindow hold references to a LineOutput that must
 * outlive them; it converts the program's texts to UTF-8 and writes to the streams or to a sink.
 * Without a sink, each line takes the bar off, is written, and has the bar drawn again, so the two
 * don't mix on a terminal. Questions are answered at once from the settings and the yes flag.
 */
#include "batch/line_ui.h"

#include <algorithm>

#include "batch/run_record.h"
#include "core/ascii_case.h"
#include "core/keys.h"
#include "core/settings.h"
#include "platform/codepage.h"
#include "texts/batch_texts.h"

namespace rz {
namespace {

constexpr int kBarWidth = 30;
constexpr std::string_view kErrorPrefix = "error: ";

// Box and window texts carry the blanks that placed them inside the frame.
std::string_view trimmed(std::string_view s) {
  // The test for a text of blanks alone must come first: substr throws when it starts at npos.
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// ---------------------------------------------------------------- LineOutput

void LineOutput::put(std::string_view utf8, std::string_view more) {
  // The sink gets the line in one piece, so lines from several threads can't be mixed within. The
  // bar is left alone here, as keeping it apart from the lines is the sink's work.
  if (sink_ != nullptr) {
    std::string whole(utf8);
    whole.append(more);
    return sink_->line(out_, whole);
  }
  hideBar();
  if (!std::ferror(out_)) {
    // One thread writes: no lock for each piece of each line.
    fwrite_unlocked(utf8.data(), 1, utf8.size(), out_);
    fwrite_unlocked(more.data(), 1, more.size(), out_);
    putc_unlocked('\n', out_);
  }
  drawBar();
}

void LineOutput::flush() {
  if (!std::ferror(out_)) std::fflush(out_);
}

void LineOutput::text(std::string_view codePageText) { indented({}, codePageText); }

void LineOutput::indented(std::string_view indent, std::string_view codePageText) {
  // ASCII reads the same in every code page: most lines need no conversion.
  const bool ascii = std::all_of(codePageText.begin(), codePageText.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // The converted text goes through the same put, so the indent itself must already be UTF-8.
  if (ascii) return put(indent, codePageText);
  put(indent, toUtf8(codePage_, codePageText));
}

// Error lines go to the output stream in order with the others; err_ carries the bar alone.
void LineOutput::error(std::string_view codePageText) { put(kErrorPrefix, toUtf8(codePage_, codePageText)); }

void LineOutput::userText(std::string_view bytes) { put(withoutControls(bytes)); }

void LineOutput::progressOpen(std::string_view title) {
  flush();
  // Without a bar barOpen_ stays false, and the later progress calls do no more than flush.
  if (!bar_) return;
  hideBar();
  title_ = toUtf8(codePage_, trimmed(title));
  percent_ = 0;
  barOpen_ = true;
  drawBar();
}

void LineOutput::progressRetitle(std::string_view title) {
  if (!barOpen_) return progressOpen(title);
  title_ = toUtf8(codePage_, trimmed(title));
  percent_ = 0;
  drawBar();
}

void LineOutput::progressBar(int percent) {
  flush();
  if (!barOpen_) return;
  percent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  // An unchanged percentage is not drawn twice, unless the bar is hidden at the moment.
  if (percent == percent_ && barShown_) return;
  percent_ = percent;
  drawBar();
}

void LineOutput::progressClose() {
  hideBar();
  barOpen_ = false;
}

void LineOutput::hideBar() {
  if (!barShown_) return;
  // Only what is shown is cleared; barOpen_ stays set, so that put can draw the bar again after
  // its line.
  barShown_ = false;
  if (sink_ != nullptr) return sink_->bar({});
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
}

void LineOutput::drawBar() {
  if (!barOpen_) return;
  flush();  // the lines above the bar first
  // The division rounds down: 50 percent gives 15 marks of 30, 99 gives 29, and the bar is full
  // only at 100.
  const int filled = percent_ * kBarWidth / 100;
  std::string line = title_ + " [";
  line.append(static_cast<size_t>(filled), '#');
  line.append(static_cast<size_t>(kBarWidth - filled), '.');
  char tail[16];
  std::snprintf(tail, sizeof tail, "] %3d%%", percent_);
  line += tail;
  barShown_ = true;
  if (sink_ != nullptr) return sink_->bar(line);
  // The bar has no line end: the carriage return makes each drawing overwrite the one before.
  std::fputc('\r', err_);
  std::fputs(line.c_str(), err_);
  std::fflush(err_);
}

// ---------------------------------------------------------------- LineUi

void LineUi::showMessage(MessageKind kind, std::string_view text) {
  if (kind == MessageKind::Error) {
    out_.error(text);
  } else {
    out_.text(text);
  }
}

bool LineUi::answer(std::string_view question) {
  // The question is shown within the answer's text, and flushed so that it is visible before the
  // operation goes on.
  const bool yes = yes_;
  if (yes) {
    out_.text(textWithName(texts_.answeredYes, trimmed(question)));
  } else {
    out_.error(textWithName(texts_.answeredNo, trimmed(question)));
  }
  out_.flush();
  return yes;
}

bool LineUi::confirm(std::string_view question, bool) {
  // As the confirmation dialog: no question while confirmations are off.
  if (settings_.noConfirmation != 0) return true;
  return answer(question);
}

bool LineUi::progressCancelled() {
  // The flag is only read, never cleared, so every later call answers true as well. The bar is
  // closed first, to keep it from returning under the lines that follow.
  if (!stop_.load()) return false;
  out_.progressClose();
  return true;
}

bool LineUi::warningQuestion(std::string_view, std::string_view first, std::string_view second) {
  out_.text(first);
  return answer(second);
}

bool LineUi::showDifferences(const DifferencePage& page) {
  for (const std::string& entry : page.entries) out_.indented(" ", entry);
  if (page.final) out_.text(page.closing);
  return true;
}

void LineUi::showIdentification(std::string_view, std::span<const std::string> lines) {
  for (const std::string& line : lines) out_.text(trimmed(line));
}

uint16_t LineUi::keyBox(MessageKind kind, std::string_view title, int, std::span<const BoxLine> lines) {
  const bool error = kind == MessageKind::Error;
  auto show = [&](std::string_view text) {
    // Boxes use empty lines as spacing; these are dropped.
    if (text.empty()) return;
    if (error) {
      out_.error(text);
    } else {
      out_.text(text);
    }
  };
  show(trimmed(title));
  for (const BoxLine& line : lines) show(trimmed(line.text));
  return error && !yes_ ? key::Esc : key::Enter;
}

// ---------------------------------------------------------------- LineWindow

void LineWindow::line(std::string_view text) {
  // The echo comes in lower case.
  if (!echo_.empty() && equalsIgnoringCase(text, echo_)) {
    // The echo is expected once: after the match a second equal text counts as the program's own
    // and is converted from its code page.
    echo_.clear();
    out_.userText(text);
    return;
  }
  out_.text(text);
}

}  // namespace rz
