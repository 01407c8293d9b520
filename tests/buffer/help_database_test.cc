// The help database: what the compiler writes is read back intact, the
// shipped database holds together, and a damaged one is refused or read
// short, never outside what was loaded.
#include "buffer/help_database.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "help_fixture.h"
#include "texts/edition.h"

namespace rz::testing {
namespace {

// Compiles small help sources with the real compiler, opens the resulting bytes and compares what
// the reader returns with values worked out by hand. A lookup with find gives a topic offset,
// loadTopic makes that topic current, and lineText, links, runs and margin then describe it, so
// each group of checks depends on the load before it. The damage tests copy a good database, alter
// bytes at positions taken from helpLayout and open the copy. The function here is the case
// folding handed to find: it lowers A to Z and leaves other codes alone, so names in Russian
// letters must match exactly.
uint16_t foldAscii(uint16_t k) { return k >= 'A' && k <= 'Z' ? static_cast<uint16_t>(k + 32) : k; }

// The expected strings, offsets and entry counts in the tests below are worked out from this text,
// so a changed word, margin or blank line changes them too. The names are "*", First_topic, Alias
// and other, which makes four index entries for three topics.
const char* kSmallSource =
    "# A comment\n"
    "@edition e\n"
    "@width 40\n"
    "@height 8\n"
    "@topic *\n"
    "@title Contents\n"
    "Read the {first topic|First_topic} or the {other one|other}.\n"
    "{1:F1} is help, {{braces}} stay.\n"
    "\n"
    "@topic First_topic Alias\n"
    "@title First\n"
    "@margin 3\n"
    "programmer programmer programmer programmer\n"
    "{7:programmer} and {back|*}\n"
    "\n"
    "\n"
    "@topic other\n"
    "@margin 0\n"
    "Only a line\n";

// Sets no width or height of its own; compiled together with the small source, the database still
// reports 40 by 8.
const char* kRussianSource =
    "@edition r\n"
    "@topic *\n"
    "@title Содержание\n"
    "Ссылка на {тему|Тема_два}.\n"
    "@topic Тема_два\n"
    "Текст Ё ё №\n";

class HelpDatabaseTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture and so its own directory. Within a test, every compileHelp call
  // removes and rewrites the same rezoz.hlp, so a database needed later must be held as bytes or
  // saved under another name.
  ScratchDirectory dir;
};

TEST_F(HelpDatabaseTest, WhatTheCompilerWritesReadsBack) {
  ToolRun run;
  const std::string bytes = compileHelp(dir, {{"en.txt", kSmallSource}, {"ru.txt", kRussianSource}}, &run);
  ASSERT_FALSE(bytes.empty()) << run.err;
  int result = -1;
  help::Database db = openDatabase(dir.file("rezoz.hlp"), &result);
  ASSERT_EQ(result, help::kOpened);
  EXPECT_EQ(db.textWidth(), 40);
  EXPECT_EQ(db.textHeight(), 8);
  EXPECT_EQ(db.colours(), help::kBuiltInColours);
  EXPECT_EQ(db.entries().size(), 6u);  // four English names, two Russian

  // Names are found in their edition only, letter case aside.
  const uint32_t contents = db.find('e', "*", foldAscii), first = db.find('e', "first_TOPIC", foldAscii);
  ASSERT_NE(contents, 0u);
  ASSERT_NE(first, 0u);
  // An alias is a second index entry with the same offset, not a copy of the topic.
  EXPECT_EQ(db.find('e', "Alias", foldAscii), first);
  // The underscore is part of the stored name and is not matched by a space.
  EXPECT_EQ(db.find('e', "First topic", foldAscii), 0u);
  EXPECT_EQ(db.find('r', "First_topic", foldAscii), 0u);
  EXPECT_NE(db.find('r', "*", foldAscii), contents);

  ASSERT_TRUE(db.loadTopic(contents));
  EXPECT_EQ(db.lineText(0), " Contents ");
  ASSERT_EQ(db.lineCount(), 2);  // the blank line at the end is dropped
  // The source sets no margin for this topic, and its lines come back with one leading space.
  EXPECT_EQ(db.lineText(1), " Read the first topic or the other one.");
  EXPECT_EQ(db.lineText(2), " F1 is help, {braces} stay.");
  const auto links = db.links(1);
  ASSERT_EQ(links.size(), 2u);
  // Link positions leave out the margin: "Read the " is 9 characters, so the link starts at 9
  // although the text stands at column 10 of lineText. The second follows from 9 + 11 + 8 for " or
  // the ", which is 28.
  EXPECT_EQ(links[0].start, 9);
  EXPECT_EQ(links[0].length, 11);
  EXPECT_EQ(links[0].target, first);
  EXPECT_EQ(links[1].start, 28);
  EXPECT_EQ(links[1].target, db.find('e', "other", foldAscii));
  const auto runs = db.runs(2);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].start, 0);
  EXPECT_EQ(runs[0].length, 2);
  // The digit before the colon in {1:F1} is the colour of the run; the markup itself takes up no
  // columns.
  EXPECT_EQ(runs[0].colour, 1);

  // A word used often enough goes through the dictionary and comes back whole.
  ASSERT_TRUE(db.loadTopic(first));
  EXPECT_EQ(db.margin(), 3);
  EXPECT_EQ(db.lineText(0), " First ");
  EXPECT_EQ(db.lineText(1), "   programmer programmer programmer programmer");
  // The margin counts towards the longest line: four words of 10 letters and three spaces are 43,
  // plus 3 gives 46.
  EXPECT_EQ(db.longestLine(), 3 + 43);

  ASSERT_TRUE(db.loadTopic(db.find('e', "other", foldAscii)));
  EXPECT_EQ(db.lineText(0), "");
  EXPECT_EQ(db.lineText(1), "Only a line");

  // Russian texts are stored in code page 866.
  ASSERT_TRUE(db.loadTopic(db.find('r', "*", foldAscii)));
  EXPECT_EQ(db.lineText(0), " \x91\xAE\xA4\xA5\xE0\xA6\xA0\xAD\xA8\xA5 ");
  // Names are stored in the code page as well, so the lookup passes bytes of code page 866 rather
  // than UTF-8.
  ASSERT_TRUE(db.loadTopic(db.find('r', "\x92\xA5\xAC\xA0_\xA4\xA2\xA0", foldAscii)));
  EXPECT_EQ(db.lineText(1), " \x92\xA5\xAA\xE1\xE2 \xF0 \xF1 \xFC");
}

TEST_F(HelpDatabaseTest, CompilerRefusesBadSourcesAndWritesNothing) {
  const struct {
    const char* what;
    std::string source;
    // A fragment that must occur in the error output, so the rest of the wording may change
    // freely.
    const char* message;
  } cases[] = {
      {"link to nowhere", "@edition e\n@topic *\n{x|nowhere}\n", "nowhere"},
      {"name taken twice", "@edition e\n@topic * A\n@topic a\n", "already taken"},
      {"no contents", "@edition e\n@topic A\n", "\"*\""},
      {"no edition", "@topic *\n", "@edition"},
      {"text outside a topic", "@edition e\nhello\n", "outside a topic"},
      {"open brace", "@edition e\n@topic *\n{1:x\n", "'}'"},
      {"lone brace", "@edition e\n@topic *\nx}\n", "lone"},
      {"unknown colour form", "@edition e\n@topic *\n{9:x}\n", "neither"},
      {"bad UTF-8", "@edition e\n@topic *\n\xC3\n", "UTF-8"},
      {"outside the code page", "@edition e\n@topic *\n\xE2\x82\xAC\n", "code page 437"},
      {"tab", "@edition e\n@topic *\na\tb\n", "tab"},
      {"line too long", "@edition e\n@topic *\n" + std::string(200, 'x') + "\n", "longer"},
      {"name too long", "@edition e\n@topic * " + std::string(80, 'n') + "\n", "79"},
      {"widths differ", "@edition e\n@width 40\n@width 50\n@topic *\n", "differs"},
  };
  for (const auto& c : cases) {
    ToolRun run;
    EXPECT_TRUE(compileHelp(dir, {{"bad.txt", c.source}}, &run).empty()) << c.what;
    // Exactly 1 is required because runHelpCompiler reports -1 when the tool can't be started or
    // is ended by a signal; a crash thus doesn't pass as a refusal.
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_NE(run.err.find("bad.txt"), std::string::npos) << c.what << ": " << run.err;
    // compileHelp removes the previous rezoz.hlp before it runs the tool, so a file found here
    // would come from this very run.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "rezoz.hlp")) << c.what;
  }
  // Too many lines for a topic.
  std::string many = "@edition e\n@topic *\n";
  // The line count of a topic is stored in one byte, so 256 lines are one more than it can hold.
  for (int i = 0; i < 256; ++i) many += "line\n";
  ToolRun run;
  EXPECT_TRUE(compileHelp(dir, {{"bad.txt", many}}, &run).empty());
  EXPECT_NE(run.err.find("255"), std::string::npos) << run.err;
}

// The shipped database: every topic of the dump is stored as compiled, every
// link leads to a topic, and every line fits the window.
TEST_F(HelpDatabaseTest, ShippedDatabaseHoldsEveryTopicAsCompiled) {
  std::vector<std::string> args = {"--dump"};
  for (const auto& e : std::filesystem::directory_iterator(std::string(REZOZ_SOURCE_DIR) + "/data/help"))
    if (e.path().extension() == ".txt") args.push_back(e.path().string());
  const ToolRun dump = runHelpCompiler(dir, args);
  ASSERT_EQ(dump.status, 0) << dump.err;
  help::Database db = openDatabase(std::string(REZOZ_BINARY_DIR) + "/rezoz.hlp");
  ASSERT_TRUE(db.isOpen());
  EXPECT_EQ(db.colours(), help::kBuiltInColours);
  // Rounds the text width up to an even number: 40 gives (43 & ~1) - 2 = 40, and 41 gives (44 &
  // ~1) - 2 = 42.
  const int columns = ((db.textWidth() + 3) & ~1) - 2;

  std::map<char, int> topics;
  std::istringstream in(dump.out);
  std::string line;
  char edition = 0;
  // The position in the dump: number is the body line last seen, and the two indexes count the
  // runs and links already compared on it. A T line resets number, a B line advances it and resets
  // the indexes, so R and K lines refer to the B line before them.
  int number = 0, runIndex = 0, linkIndex = 0;
  auto fold = englishEdition().foldCase;
  while (std::getline(in, line)) {
    // A dump line is a letter, a separator and the data from column 2 on. An empty title or body
    // line has nothing there and gives an empty string.
    const std::string rest = line.size() > 2 ? line.substr(2) : std::string();
    switch (line[0]) {
      case 'T': {
        std::istringstream names(rest);
        names >> edition;
        uint32_t offset = 0;
        for (std::string name; names >> name;) {
          // Each edition needs its own folding, since Russian letters lie outside what the English
          // one is meant for.
          const uint32_t o = db.find(edition, name, edition == 'r' ? russianEdition().foldCase : fold);
          ASSERT_NE(o, 0u) << name;
          // Zero means that no name of this topic has been looked up yet. It can't be a real
          // offset here, because the assertion above has already ruled out a failed lookup.
          if (offset != 0) {
            EXPECT_EQ(o, offset) << name << " is an alias of the same topic";
          }
          offset = o;
        }
        // Makes this the current topic for the H, M, B, R and K lines that follow, until the next
        // T line.
        ASSERT_TRUE(db.loadTopic(offset)) << rest;
        ++topics[edition];
        number = 0;
        break;
      }
      case 'H':
        EXPECT_EQ(db.lineText(0), rest);
        break;
      case 'M':
        EXPECT_EQ(db.margin(), std::stoi(rest));
        break;
      case 'B':
        ++number;
        runIndex = linkIndex = 0;
        ASSERT_LE(number, db.lineCount());
        // The dump gives the text without its margin, while lineText puts the margin in front as
        // spaces.
        EXPECT_EQ(db.lineText(number), std::string(static_cast<size_t>(db.margin()), ' ') + rest);
        EXPECT_LE(db.margin() + static_cast<int>(rest.size()), columns) << "needs sideways scrolling: " << rest;
        break;
      case 'R': {
        std::istringstream r(rest);
        help::Run want{};
        r >> want.start >> want.length >> want.colour;
        const auto runs = db.runs(number);
        ASSERT_LT(runIndex, static_cast<int>(runs.size()));
        EXPECT_EQ(runs[static_cast<size_t>(runIndex)].start, want.start);
        EXPECT_EQ(runs[static_cast<size_t>(runIndex)].length, want.length);
        EXPECT_EQ(runs[static_cast<size_t>(runIndex)].colour, want.colour);
        ++runIndex;
        break;
      }
      case 'K': {
        std::istringstream k(rest);
        int start = 0, length = 0;
        std::string target;
        k >> start >> length >> target;
        const auto links = db.links(number);
        ASSERT_LT(linkIndex, static_cast<int>(links.size()));
        const help::Link got = links[static_cast<size_t>(linkIndex++)];
        EXPECT_EQ(got.start, start);
        EXPECT_EQ(got.length, length);
        // The dump names the target, but the database stores an offset, so the name is looked up
        // in the same edition before comparing.
        EXPECT_EQ(got.target, db.find(edition, target, edition == 'r' ? russianEdition().foldCase : fold)) << target;
        break;
      }
      default:
        FAIL() << "unknown dump line " << line;
    }
  }
  EXPECT_GT(topics['e'], 40);
  // Both editions must have the same number of topics, so one added to a single language fails
  // here.
  EXPECT_EQ(topics['e'], topics['r']);
  // Every topic of the index loads (the links were checked above).
  for (const help::Entry& e : db.entries()) EXPECT_TRUE(db.loadTopic(e.offset)) << e.name;
}

TEST_F(HelpDatabaseTest, AppendedDatabaseIsFoundBehindTheProgram) {
  const std::string bytes = compileHelp(dir, {{"en.txt", kSmallSource}});
  ASSERT_FALSE(bytes.empty());
  // The literal is split after \x7F because a hex escape takes in every hex digit that follows,
  // and the E of ELF would become part of it.
  const std::string program =
      "\x7F"
      "ELF program bytes, and VAZHelp in them too";
  writeAll(dir.path() / "program", withAppendedHelp(program, bytes));
  help::Database db;
  ASSERT_EQ(db.openAppended(FileStream::open(dir.file("program"), "rb")), help::kOpened);
  ASSERT_TRUE(db.loadTopic(db.find('e', "other", foldAscii)));
  EXPECT_EQ(db.lineText(1), "Only a line");

  // Without the trailer, or with a length that does not lead to it: none.
  std::string noMark = withAppendedHelp(program, bytes);
  // Spoils the first byte of the mark between program and database; the length at the end still
  // leads to the right place.
  noMark[program.size()] = 'x';
  std::string badLength = withAppendedHelp(program, bytes);
  // The last four bytes are the length, lowest byte first, so this changes it by one and it no
  // longer points at the mark.
  badLength[badLength.size() - 4] ^= 1;
  std::string huge = withAppendedHelp(program, bytes);
  // Sets the highest byte of the length, which then claims more than two billion bytes, far beyond
  // the file.
  huge[huge.size() - 1] = '\x7F';
  for (const std::string& file : {program, noMark, badLength, huge, std::string()}) {
    writeAll(dir.path() / "program", file);
    // The same object held an open database before the loop, so a failed open must also leave it
    // closed rather than keep the old contents.
    EXPECT_EQ(db.openAppended(FileStream::open(dir.file("program"), "rb")), help::kNoDatabase);
    EXPECT_FALSE(db.isOpen());
  }
  EXPECT_EQ(db.openAppended(FileStream()), help::kNoDatabase);
}

TEST_F(HelpDatabaseTest, AppendingTwiceKeepsOneDatabaseAndTheProgram) {
  const std::string first = compileHelp(dir, {{"en.txt", kSmallSource}});
  // Saved under another name because the next compilation replaces rezoz.hlp.
  writeAll(dir.path() / "first.hlp", first);
  const std::string second = compileHelp(dir, {{"en.txt", kSmallSource}, {"ru.txt", kRussianSource}});
  const std::string program(5000, '\x90');
  writeAll(dir.path() / "program", program);
  ASSERT_EQ(runHelpCompiler(dir, {"--append", dir.file("program"), dir.file("first.hlp")}).status, 0);
  ASSERT_EQ(runHelpCompiler(dir, {"--append", dir.file("program"), dir.file("rezoz.hlp")}).status, 0);
  // Appending the same database again must change nothing. The step before it replaced a smaller
  // database with a larger one.
  ASSERT_EQ(runHelpCompiler(dir, {"--append", dir.file("program"), dir.file("rezoz.hlp")}).status, 0);
  EXPECT_EQ(readAll(dir.path() / "program"), withAppendedHelp(program, second));
  // Only a database is appended.
  writeAll(dir.path() / "junk", "not a database at all, long enough to have a header");
  EXPECT_EQ(runHelpCompiler(dir, {"--append", dir.file("program"), dir.file("junk")}).status, 1);
  EXPECT_EQ(readAll(dir.path() / "program"), withAppendedHelp(program, second));
}

// Damage at known places: the database is refused, or the topic is.
TEST_F(HelpDatabaseTest, DamagedDatabasesAreRefusedOrReadShort) {
  const std::string good = compileHelp(dir, {{"en.txt", kSmallSource}});
  ASSERT_FALSE(good.empty());
  const HelpLayout at = helpLayout(good);
  // Skips the two-byte tag of the topic area. Topic offsets count from that tag, so the first
  // topic has offset 2 and 0 stays free to mean "not found".
  const size_t firstTopic = at.topics + 2;  // "Ch" of the contents topic
  auto put16 = [](std::string& b, size_t where, unsigned v) {
    b[where] = static_cast<char>(v & 0xFF);
    b[where + 1] = static_cast<char>(v >> 8);
  };
  struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
    // Damage to the header, dictionary, index or area tag is found on opening. Damage inside a
    // topic, or in the offset leading to it, shows up when that topic is loaded, so those cases
    // expect kOpened with topicLoads false.
    int openResult;
    bool topicLoads;
  };
  const Damage cases[] = {
      {"wrong magic", [](std::string& b) { b[3] = 'h'; }, help::kBadDatabase, false},
      {"cut in the header", [](std::string& b) { b.resize(20); }, help::kBadDatabase, false},
      {"cut in the index", [&](std::string& b) { b.resize(at.index + 6); }, help::kBadDatabase, false},
      {"dictionary beyond the file", [&](std::string& b) { put16(b, at.dictionary + 2, 0xFFFF); }, help::kBadDatabase,
       false},
      {"dictionary tag", [&](std::string& b) { b[at.dictionary] = 'X'; }, help::kBadDatabase, false},
      {"more entries than the index holds", [&](std::string& b) { put16(b, help::kEntryCountAt, 5); },
       help::kBadDatabase, false},
      {"a name without its end", [&](std::string& b) { b[at.topics - 1] = 'x'; }, help::kBadDatabase, false},
      {"no topic area tag", [&](std::string& b) { b[at.topics] = 'X'; }, help::kBadDatabase, false},
      {"topic tag", [&](std::string& b) { b[firstTopic] = 'X'; }, help::kOpened, false},
      {"topic beyond the file", [&](std::string& b) { b.resize(firstTopic + 10); }, help::kOpened, false},
      {"topic size beyond the file", [&](std::string& b) { put16(b, firstTopic + 2, 0xFFFF); }, help::kOpened, false},
      {"more lines than the header allows", [&](std::string& b) { b[firstTopic + 5] = 9; }, help::kOpened, false},
      {"title longer than the topic", [&](std::string& b) { b[firstTopic + 7] = '\xFF'; }, help::kOpened, false},
      {"index offset out of the file", [&](std::string& b) { put16(b, at.index + 4 + 2, 0x7FFF); }, help::kOpened,
       false},
      {"undamaged", [](std::string&) {}, help::kOpened, true},
  };
  for (const Damage& d : cases) {
    std::string bytes = good;
    d.apply(bytes);
    writeAll(dir.path() / "damaged.hlp", bytes);
    int result = -1;
    help::Database db = openDatabase(dir.file("damaged.hlp"), &result);
    EXPECT_EQ(result, d.openResult) << d.what;
    EXPECT_EQ(db.isOpen(), result == help::kOpened) << d.what;
    if (result != help::kOpened) continue;
    // Taken from the damaged index on purpose, so that the case with a bad offset really tries to
    // load from it.
    const uint32_t contents = db.entries().at(0).offset;
    EXPECT_EQ(db.loadTopic(contents), d.topicLoads) << d.what;
    if (!d.topicLoads) {
      // After a failed load no topic is current, and the line count is -1 rather than 0, which
      // would be a topic with just a title.
      EXPECT_EQ(db.lineCount(), -1) << d.what;
    }
  }
}

// Line contents out of bounds: runs and links are counted within the block,
// dictionary words within the dictionary, text within the line buffer.
TEST_F(HelpDatabaseTest, LinesAreBoundedByTheirBlocks) {
  const std::string good = compileHelp(dir, {{"en.txt", kSmallSource}});
  const HelpLayout at = helpLayout(good);
  // Opens the undamaged file just to learn the offset. It holds for the damaged copies too,
  // because the cases below overwrite bytes without moving any.
  help::Database db = openDatabase(dir.file("rezoz.hlp"));
  const uint32_t other = db.find('e', "other", foldAscii);
  const size_t topic = at.topics + other;  // "Ch" of the one-line topic
  // Its data: longest, N, margin, title (length 0), line: length 11 + text, R, L.
  const size_t line = topic + 4 + 3 + 1;
  ASSERT_EQ(good.substr(line + 1, 11), "Only a line");
  const char escape = good[help::kEscapeAt];
  struct Case {
    const char* what;
    std::function<void(std::string&)> apply;
    bool loads;
    std::string text;
  };
  // A length of 12 swallows the run count, the link count is then read as the run count, and
  // nothing is left in the block for the links, so the load fails. A bad dictionary reference adds
  // no text but uses up its three bytes: "Onl" is lost and "y a line" remains. A margin of 255
  // fills the whole buffer with spaces and leaves no room for the text.
  const Case cases[] = {
      {"run count beyond the block", [&](std::string& b) { b[line + 12] = 1; }, false, ""},
      {"link count beyond the block", [&](std::string& b) { b[line + 13] = 1; }, false, ""},
      {"line longer than the block", [&](std::string& b) { b[line] = 12; }, false, ""},
      {"dictionary word beyond the dictionary",
       [&](std::string& b) {
         b[line + 1] = escape;
         b[line + 2] = '\xFF';
         b[line + 3] = '\xFF';
       },
       true, "y a line"},
      {"escape at the end of the line", [&](std::string& b) { b[line + 11] = escape; }, true, "Only a lin"},
      {"margin beyond the line buffer", [&](std::string& b) { b[topic + 6] = '\xFF'; }, true,
       std::string(help::kLineBuffer, ' ')},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.apply(bytes);
    writeAll(dir.path() / "damaged.hlp", bytes);
    help::Database d = openDatabase(dir.file("damaged.hlp"));
    ASSERT_TRUE(d.isOpen()) << c.what;
    EXPECT_EQ(d.loadTopic(other), c.loads) << c.what;
    if (c.loads) {
      EXPECT_EQ(d.lineText(1), c.text) << c.what;
    }
  }
}

// Whatever the damage, reading never leaves what was loaded (the sanitizer
// builds tell): every cut and a run of deterministic byte changes.
TEST_F(HelpDatabaseTest, AnyCutOrChangedByteIsReadSafely) {
  const std::string good = compileHelp(dir, {{"en.txt", kSmallSource}, {"ru.txt", kRussianSource}});
  auto readEverything = [&](const std::string& bytes) {
    writeAll(dir.path() / "damaged.hlp", bytes);
    help::Database db = openDatabase(dir.file("damaged.hlp"));
    if (!db.isOpen()) return;
    // Targets are collected first and followed later, because loading one inside the loop would
    // replace the topic whose lines are being read.
    std::vector<uint32_t> targets;
    for (const help::Entry& e : db.entries()) {
      if (!db.loadTopic(e.offset)) continue;
      for (int i = 0; i <= db.lineCount(); ++i) {
        EXPECT_LE(db.lineText(i).size(), static_cast<size_t>(help::kLineBuffer));
        // The run count is a single byte, so damage can't raise it above 255.
        EXPECT_LE(db.runs(i).size(), 255u);
        for (const help::Link& k : db.links(i)) targets.push_back(k.target);
      }
    }
    // A link may lead anywhere in a damaged database.
    for (uint32_t t : targets) {
      if (db.loadTopic(t)) {
        EXPECT_LE(db.lineText(db.lineCount()).size(), static_cast<size_t>(help::kLineBuffer));
      }
    }
  };
  for (size_t n = 0; n < good.size(); ++n) readEverything(good.substr(0, n));
  // The fixed seed gives the same changes on each run, so a failure can be repeated.
  std::mt19937 random(1234);
  for (int i = 0; i < 400; ++i) {
    std::string bytes = good;
    // Up to three bytes differ per round: a position may come up twice, or a new value may equal
    // the old one.
    for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
    readEverything(bytes);
  }
}

}  // namespace
}  // namespace rz::testing
