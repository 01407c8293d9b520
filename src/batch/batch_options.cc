/*
 * Turns the program's arguments into a BatchOptions and, at most, one OptionError. parseOptions
 * walks the words once from left to right, handing the values of some options to small converters
 * that answer nothing for a word they refuse. Checks that involve several options wait until the
 * walk is over, since options may come in any order. An error doesn't stop the walk, and later
 * errors don't replace the first.
 */
#include "batch/batch_options.h"

#include <array>
#include <charconv>
#include <string_view>

namespace rz {
namespace {

struct Speed {
  int baud;
  int code;
};
constexpr std::array<Speed, 4> kSpeeds{{{9600, 7}, {19200, 8}, {57600, 10}, {115200, 11}}};

std::optional<FileFormat> formatOf(std::string_view word) {
  if (word == "auto") return FileFormat::Auto;
  if (word == "bin") return FileFormat::Binary;
  if (word == "hex") return FileFormat::Hex;
  return std::nullopt;
}

// The whole word must be a number: "9600x" leaves the end short of the word's end and is refused,
// as are an empty word and a rate outside kSpeeds. A rate that passes therefore has a speed code,
// which lets BatchRun::setUpDevice dereference speedCodeOf without a check.
std::optional<int> baudOf(std::string_view word) {
  int baud = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), baud);
  if (ec != std::errc() || end != word.data() + word.size() || !speedCodeOf(baud)) return std::nullopt;
  return baud;
}

// The options of the production bench that only work together.
void checkProductionOptions(ParsedOptions& parsed) {
  const BatchOptions& o = parsed.options;
  auto fail = [&](OptionError::Kind kind, const char* option, const char* other) {
    if (!parsed.error) parsed.error = {kind, option, other};
  };
  using Kind = OptionError::Kind;
  // BatchRun::putSerialBefore dereferences serialFile whenever serial is set, so it relies on this
  // pair being complete.
  if (o.serial && !o.serialFile) fail(Kind::NeedsOption, "--serial", "--serial-file");
  if (o.serialFile && !o.serial) fail(Kind::NeedsOption, "--serial-file", "--serial");
  if (o.serialStart && !o.serial) fail(Kind::NeedsOption, "--serial-start", "--serial");
  if (o.probe && !o.listPorts) fail(Kind::NeedsOption, "--probe", "--ports");
  // Standard input is read once: it cannot feed several programmers or chips.
  if (o.file && *o.file == "-" && o.ports.size() > 1) fail(Kind::Conflict, "-", "--port --port");
  if (o.file && *o.file == "-" && o.loop) fail(Kind::Conflict, "-", "--loop");
}

}  // namespace

std::optional<int> speedCodeOf(int baud) {
  for (const Speed& s : kSpeeds)
    if (s.baud == baud) return s.code;
  return std::nullopt;
}

ParsedOptions parseOptions(std::span<const char* const> args) {
  ParsedOptions parsed;
  BatchOptions& o = parsed.options;
  auto fail = [&](OptionError::Kind kind, std::string_view option, std::string_view value = {}) {
    if (!parsed.error) parsed.error = {kind, std::string(option), std::string(value)};
  };
  bool optionsEnded = false;
  bool files = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i] != nullptr ? args[i] : "";
    auto positional = [&] {
      if (files) return fail(OptionError::Kind::SecondFile, arg);
      files = true;
      o.file = std::string(arg);
    };
    // A lone "-" is a file name (standard input), and the empty test must come before arg[0] is
    // read.
    if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
      positional();
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=value, or --name value.
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only names with two dashes are split, at the first '=': "--log=a=b" gives the value "a=b",
    // and "--log=" gives an empty value, not a missing one. "-e=x" stays whole and ends as an
    // unknown option.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Without an inline value the next word is taken even if it starts with '-'. Moving i past it
    // keeps the loop from reading it again as an option or a file.
    auto value = [&]() -> std::optional<std::string_view> {
      if (inlineValue) return inlineValue;
      if (i + 1 < args.size() && args[i + 1] != nullptr) return std::string_view(args[++i]);
      fail(OptionError::Kind::MissingValue, name);
      return std::nullopt;
    };
    auto flag = [&](bool& b) {
      // A flag takes no value, so "--yes=1" is an error and leaves the flag unset.
      if (inlineValue) return fail(OptionError::Kind::BadValue, name, *inlineValue);
      b = true;
    };
    if (name == "-e") {
      if (auto v = value()) o.lines.emplace_back(*v);
    } else if (name == "--port") {
      if (auto v = value()) {
        if (!o.port) o.port = std::string(*v);
        o.ports.emplace_back(*v);
      }
    } else if (name == "--baud") {
      if (auto v = value()) {
        o.baud = baudOf(*v);
        if (!o.baud) fail(OptionError::Kind::BadValue, name, *v);
      }
    } else if (name == "--format") {
      if (auto v = value()) {
        if (auto f = formatOf(*v)) {
          o.format = *f;
        } else {
          fail(OptionError::Kind::BadValue, name, *v);
        }
      }
    } else if (name == "--log") {
      if (auto v = value()) o.log = std::string(*v);
    } else if (name == "--log-json") {
      if (auto v = value()) o.logJson = std::string(*v);
    } else if (name == "--serial") {
      if (auto v = value()) {
        o.serial = parseSerialSpec(*v);
        if (!o.serial) fail(OptionError::Kind::BadValue, name, *v);
      }
    } else if (name == "--serial-file") {
      if (auto v = value()) o.serialFile = std::string(*v);
    } else if (name == "--serial-start") {
      if (auto v = value()) {
        o.serialStart = parseSerialStart(*v);
        if (!o.serialStart) fail(OptionError::Kind::BadValue, name, *v);
      }
    } else if (name == "--loop") {
      flag(o.loop);
    } else if (name == "--ports") {
      flag(o.listPorts);
    } else if (name == "--probe") {
      flag(o.probe);
    } else if (name == "--list") {
      o.list = true;
      // The pattern is optional: the next word, unless it is an option.
      if (inlineValue) {
        o.pattern = std::string(*inlineValue);
      } else if (i + 1 < args.size() && args[i + 1] != nullptr && args[i + 1][0] != '-') {
        // An empty next word is taken too: its first character is the terminator, not '-'.
        o.pattern = args[++i];
      }
    } else if (name == "--yes") {
      flag(o.yes);
    } else if (name == "--ru") {
      flag(o.russian);
    } else if (name == "--help" || name == "-h") {
      flag(o.help);
    } else if (name == "--version") {
      flag(o.version);
    } else {
      fail(OptionError::Kind::UnknownOption, arg);
    }
  }
  checkProductionOptions(parsed);
  // When an earlier error exists, fail keeps it, so a lone unknown option isn't reported as
  // nothing to run.
  if (!o.help && !o.version && !o.list && !o.listPorts && o.lines.empty() && !o.file)
    fail(OptionError::Kind::NothingToRun, "");
  return parsed;
}

}  // namespace rz
