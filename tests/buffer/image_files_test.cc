/*
 * Exercises loading and saving of buffer ranges as raw binary and Intel HEX, with the dispatch to
 * logic-device readers, the PIC side areas and the search for data files. Most tests build a
 * FilesRig, select a device, put marker bytes into the buffer, run one load or save and then look
 * at the result, the buffer and the scratch directory. What the user would be told is split in
 * two: message boxes and questions land in the recording ui, while numbered file errors land in
 * errors.codes. Both records grow over a test, so a test that checks several calls clears them in
 * between. The HEX input is built by rec() or written out by hand, so a mistake shared by the
 * program's writer and reader still shows.
 */
#include "buffer/image_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "buffer_fixture.h"
#include "testing/recording_ui.h"
#include "texts/buffer_texts.h"

namespace rz {
namespace {

using testing::random_bytes;
using testing::read_file;
using testing::read_text;
using testing::write_file;
using testing::write_text;
namespace fsys = std::filesystem;

// Members are initialised in the order of their declaration, after the StoreRig base. The ui has
// to stay above files, because files is constructed with it.
struct FilesRig : testing::StoreRig {
  RecordingUi ui;
  ImageFiles files{store, dev, settings, ui, errors, kBufferTextsEn};

  // Resolves the name inside the scratch directory. Tests that call files directly pass a path of
  // their own, or a bare name after changing the working directory.
  int save(const std::string& name, int32_t start, int32_t end, bool hex) {
    return files.load_save_range(start, end, dir.file(name), "wb", hex);
  }
  int load(const std::string& name, int32_t start, int32_t end, bool hex) {
    return files.load_save_range(start, end, dir.file(name), "rb", hex);
  }
};

// An Intel HEX line built here, independently of the program's writer.
std::string rec(int type, int address, const std::vector<uint8_t>& data) {
  // Room for the longest text put here, the eight digits of count, address and type, and the
  // terminating NUL. The count field stays two digits wide only up to 255 data bytes.
  char buf[16];
  std::string s = ":";
  // The shift binds tighter than the mask, so this adds the high and the low address byte
  // separately. Only 16 address bits enter the sum, as only 16 are printed below; higher ones need
  // a separate type 2 or type 4 record.
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8 & 0xFF) + (address & 0xFF) + type;
  std::snprintf(buf, sizeof buf, "%02X%04X%02X", static_cast<unsigned>(data.size()), address & 0xFFFF, type);
  s += buf;
  for (uint8_t b : data) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    s += buf;
    sum += b;
  }
  // The checksum makes all bytes of the record add up to 0 modulo 256. For eight bytes 1 to 8 at
  // address 0 the sum is 8 + 36 = 0x2C, which gives D4. The outer mask turns 0x100 into 00 when
  // the sum is already a multiple of 256.
  std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return s + buf + "\r\n";
}

// Compares whole files as text, so digit case, CR LF line ends, record length and the end record
// are all fixed by this test.
TEST(HexSave, WritesRecordsAsTheFormatHasThem) {
  FilesRig r;
  r.select(0x40000);
  r.put(0, {1, 2, 3, 4, 5, 6, 7, 8});
  // The end of a range is exclusive: 0 to 8 is eight bytes, which make one record with the count
  // 08.
  ASSERT_EQ(r.save("a.hex", 0, 8, true), 0);
  EXPECT_EQ(read_text(r.dir.file("a.hex")), ":080000000102030405060708D4\r\n:00000001FF\r\n");

  // A range that holds only blank bytes yields no data record. The end record carries the range's
  // start, 0x0100, and its checksum is therefore FE instead of FF.
  ASSERT_EQ(r.save("blank.hex", 0x100, 0x200, true), 0);
  EXPECT_EQ(read_text(r.dir.file("blank.hex")), ":00010001FE\r\n");

  // Upper address bits in the standard order: 0x20000 is announced as 0002.
  r.put(0x20000, {0xDE, 0xAD});
  // One data byte is enough to have the whole 16-byte row written, with the blanks behind DE AD as
  // FF. The row's own address is 0000, since the type 4 record before it supplies the upper half.
  ASSERT_EQ(r.save("high.hex", 0x20000, 0x20010, true), 0);
  EXPECT_EQ(
      read_text(r.dir.file("high.hex")),
      ":020000040002F8\r\n" +
          rec(0, 0, {0xDE, 0xAD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) +
          ":00000001FF\r\n");
  // Zeros the row first, so that the bytes compared below can only have come from the load.
  r.store.buf_fill(0x20000, 0x20010, 0x00, 0);
  ASSERT_EQ(r.load("high.hex", 0x20000, 0x20010, true), 0);
  EXPECT_EQ(r.get(0x20000, 3), (std::vector<uint8_t>{0xDE, 0xAD, 0xFF}));
  EXPECT_TRUE(r.errors.codes.empty());
}

// Each case puts an address record before the same data record at offset 0x10. A type 4 value is
// the upper 16 bits: 0x0002 gives 0x20000. Read the standard way, 0x0200 would give 0x2000000,
// beyond 16 MB, so the swapped order is taken. A type 2 value counts in units of 16 bytes: 0x1000
// gives 0x10000.
TEST(HexLoad, ExtendedAddressesOfBothByteOrders) {
  struct Case {
    std::string ext;
    int32_t where;  // -1: outside the device, nothing stored
  } cases[] = {
      {rec(4, 0, {0x00, 0x02}), 0x20000},         // standard
      {rec(4, 0, {0x02, 0x00}), 0x20000},         // low byte first, as earlier releases wrote
      {rec(4, 0, {0x01, 0x01}), -1},              // both orders beyond 16 MB: the standard one holds
      {rec(4, 0, {0x00}), 0},                     // one byte: the second counts as 0
      {rec(2, 0, {0x10, 0x00}), 0x10000},         // segment, high byte first
      {rec(2, 0, {0x00, 0x10, 0x00}), 0x100000},  // three bytes: taken as a linear address
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    FilesRig r;
    r.select(0x200000);
    write_text(r.dir.file("x.hex"), c.ext + rec(0, 0x0010, {0xAA, 0xBB}) + rec(1, 0, {}));
    ASSERT_EQ(r.load("x.hex", 0, 0x200000, true), 0);
    // The buffer checksum is the sum of the bytes modulo 65536. The product 0x1FE00000 fits an
    // int, and its low 16 bits are 0.
    const uint16_t all_blank = static_cast<uint16_t>(0x200000 * 0xFF);
    if (c.where < 0) {
      // Checks the whole device, not just one place, so a record stored at some other address
      // would show as well. The end passed to buf_checksum is inclusive, unlike the end of a load.
      EXPECT_EQ(r.store.buf_checksum(0, 0x1FFFFF), all_blank);
    } else {
      EXPECT_EQ(r.get(c.where + 0x10, 2), (std::vector<uint8_t>{0xAA, 0xBB}));
      // Two blank bytes are replaced by AA and BB: 0 - 510 + 170 + 187 = -153, which the cast
      // wraps to 0xFF67. A third byte changed elsewhere would alter the sum.
      EXPECT_EQ(r.store.buf_checksum(0, 0x1FFFFF), static_cast<uint16_t>(all_blank - 2 * 0xFF + 0xAA + 0xBB));
    }
  }
}

// Clipping works byte by byte: a record that straddles an edge of the range loses only the part
// outside and is not an error.
TEST(HexLoad, RecordsAreClippedToTheRange) {
  FilesRig r;
  r.select(0x1000, 8, 0x00);
  // Marks the four bytes just below the range, which neither the blanking before the load nor the
  // record may change.
  r.put(0xFC, {0x11, 0x11, 0x11, 0x11});
  // Four bytes from 0xFE on: AA and BB fall on 0xFE and 0xFF, below the range, and are dropped,
  // while CC and DD land on 0x100 and 0x101.
  write_text(r.dir.file("c.hex"), ":0400FE00AABBCCDDF0\r\n");
  ASSERT_EQ(r.load("c.hex", 0x100, 0x200, true), 0);
  EXPECT_EQ(r.get(0xFC, 6), (std::vector<uint8_t>{0x11, 0x11, 0x11, 0x11, 0xCC, 0xDD}));

  // A record of 255 bytes reaching past the end of the range and the device.
  std::vector<uint8_t> big(255);
  // Each byte holds its own index, so the value found at an address tells which byte of the record
  // was put there.
  for (int i = 0; i < 255; ++i) big[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i);
  write_text(r.dir.file("big.hex"), rec(0, 0x0F80, big));
  ASSERT_EQ(r.load("big.hex", 0, 0x1000, true), 0);
  // 0xFFE is 0x7E bytes past 0xF80, so it must hold 0x7E. The first 128 bytes of the record fit
  // the device and the other 127 are dropped.
  EXPECT_EQ(r.get(0xFFE, 2), (std::vector<uint8_t>{0x7E, 0x7F}));
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(HexLoad, ToleratesLayoutAndMissingEndRecord) {
  FilesRig r;
  r.select(0x100);
  // The NUL is added as a string of its own because one inside the literal would end it early. The
  // input also has lower-case digits, blanks before the mark, bare LF line ends and a last record
  // with no line end.
  write_text(r.dir.file("l.hex"), "\r\n  \t:02000000abcd86\n\n" + std::string(1, '\0') + ":0100100042AD");
  ASSERT_EQ(r.load("l.hex", 0, 0x100, true), 0);
  EXPECT_EQ(r.get(0, 2), (std::vector<uint8_t>{0xAB, 0xCD}));
  EXPECT_EQ(r.get(0x10, 1), std::vector<uint8_t>{0x42});
  EXPECT_TRUE(r.errors.codes.empty());
}

// One verdict for both programs on what a file holds, from its start.
TEST(ImageContent, RecordsBehindWhatTextFilesCarryAndNothingElse) {
  // The three-byte record at 0x10 has the checksum E7; the damaged variants below change one thing
  // in it or in a similar record.
  const std::string hex = rec(0, 0x10, {1, 2, 3}) + rec(1, 0, {});
  const std::string srec = "S00600004844521B\r\nS10500000102F7\r\nS9030000FC\r\n";
  std::string colon = "\x3A";  // a binary image that starts with a colon
  for (uint8_t b : testing::random_bytes(200, 3)) colon += static_cast<char>(b);
  struct Case {
    const char* what;
    std::string text;
    // DamagedRecords means that the line has the shape of a record but does not add up, such as E8
    // where E7 is right. Binary means that the start does not look like a record at all, even when
    // records follow later.
    ImageContent content;
    // Offset at which the records start. A byte-order mark counts 3, so the mark, "# v1.2" and two
    // line ends give 3 + 6 + 2 = 11.
    size_t first = 0;
  } cases[] = {
      {"Intel HEX", hex, ImageContent::Records},
      {"S-records", srec, ImageContent::Records},
      {"lower-case digits, LF", ":03001000010203e7\n", ImageContent::Records},
      {"a byte-order mark", "\xEF\xBB\xBF" + hex, ImageContent::Records, 3},
      {"blank lines", "\r\n\n  \t\r\n" + hex, ImageContent::Records, 8},
      {"a comment line", "; image for the 27C256\r\n" + hex, ImageContent::Records, 24},
      {"a comment starting with S", "S-records of the boot\n" + srec, ImageContent::Records, 22},
      {"mark, comment, blank line", "\xEF\xBB\xBF# v1.2\n\n" + hex, ImageContent::Records, 11},
      {"trailing blanks and CR", ":03001000010203E7  \t\r\r\n", ImageContent::Records},
      {"an end record alone, no line end", ":00000001FF", ImageContent::Records},
      {"a wrong checksum", ":03001000010203E8\r\n" + rec(1, 0, {}), ImageContent::DamagedRecords},
      {"one bad digit", ":0300100001020G03E7\r\n", ImageContent::DamagedRecords},
      {"count and length disagree", ":0400100001020304\r\n", ImageContent::DamagedRecords},
      {"a damaged S-record behind a mark", "\xEF\xBB\xBFS10500000102F8\r\n", ImageContent::DamagedRecords, 3},
      {"the undefined S4", "S4050000010200\r\n", ImageContent::DamagedRecords},
      {"a binary starting with ':'", colon, ImageContent::Binary},
      {"a colon line of words", ":this is no record at all\n" + hex, ImageContent::Binary},
      {"two comment lines", "; one\n; two\n" + hex, ImageContent::Binary},
      {"a text without records", "hello\nworld\n", ImageContent::Binary},
      {"empty", "", ImageContent::Binary},
      {"S1 then binary", std::string("S1\x01\x02\x03\x04\x05\x06\x07\x08\x09\n", 12), ImageContent::Binary},
      {"zeros before a record", std::string(8, '\0') + hex, ImageContent::Binary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The true says that the text is complete, which lets a last line without a line end be
    // judged. With false the same kind of line gives no verdict, as checked below.
    const ImageContentGuess g = guess_image_content(c.text, true);
    EXPECT_EQ(g.content, c.content);
    // The offset is compared only where there are records; a Binary verdict promises nothing about
    // it.
    if (c.content != ImageContent::Binary) {
      EXPECT_EQ(g.first_record, c.first);
    }
  }
  // A line the look does not see the end of gives no verdict.
  EXPECT_EQ(guess_image_content(":03001000010203E7", false).content, ImageContent::Binary);
  // By name: the file's start only; a missing file is no HEX file.
  FilesRig r;
  // The long run of line ends after the end record must not change a verdict reached at the start
  // of the file.
  write_text(r.dir.file("big.hex"), "\xEF\xBB\xBF" + hex + std::string(100000, '\n'));
  EXPECT_EQ(image_content(r.dir.file("big.hex")), ImageContent::Records);
  // The comment line alone is longer than kImageGuessBytes, so the records behind it lie outside
  // the stretch that is looked at.
  write_text(r.dir.file("far.hex"), "; " + std::string(kImageGuessBytes, 'x') + "\n" + hex);
  EXPECT_EQ(image_content(r.dir.file("far.hex")), ImageContent::Binary);
  EXPECT_EQ(image_content(r.dir.file("absent.hex")), ImageContent::Binary);
}

// What the detector calls records the HEX loader reads; damaged ones are a
// format error.
TEST(HexLoad, RecordsBehindAByteOrderMarkAndACommentLoad) {
  const std::string data = rec(0, 0x10, {1, 2, 3}) + rec(1, 0, {});
  struct Case {
    const char* what;
    std::string text;
    int result;
    // The three bytes expected from 0x10 on. The S-record case holds only two, so its third is the
    // blank value 0. Cases that must fail leave this empty and are not compared.
    std::vector<uint8_t> at10;
  } cases[] = {
      {"mark and comment", "\xEF\xBB\xBF; from the lab\r\n\r\n" + data, 0, {1, 2, 3}},
      {"comment before S-records", "S-records\nS10500100102E7\nS9030000FC\n", 0, {1, 2, 0}},
      {"comment then a bad digit", "; x\n:0300100001020G03E7\r\n", -1, {}},
      {"text without records", "hello\nworld\n", -1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesRig r;
    r.select(0x100, 8, 0x00);
    write_text(r.dir.file("t.hex"), c.text);
    EXPECT_EQ(r.load("t.hex", 0, 0x100, true), c.result);
    if (c.result == 0) {
      EXPECT_EQ(r.get(0x10, 3), c.at10);
      EXPECT_TRUE(r.errors.codes.empty());
    } else {
      // Code 5 is the format error throughout these tests. Code 3 stands for a failed read and
      // code 4 for a failed write.
      EXPECT_EQ(r.errors.codes, std::vector<int>{5});
    }
  }
}

// A binary load of a HEX file is offered as HEX first; Yes loads the
// records, No the text as asked; a binary starting with ':' is not asked about.
TEST(LoadSaveDispatch, ABinaryLoadOfRecordsOffersHex) {
  FilesRig r;
  // Makes the scratch directory current, so that files can be given by bare name and the question
  // quotes just that name.
  testing::WorkingDirectory cwd(r.dir.path());
  r.select(0x100, 8, 0x00);
  write_text("rom.hex", rec(0, 0x10, {1, 2, 3}) + rec(1, 0, {}));
  write_text("bad.hex", ":03001000010203E8\r\n");
  std::string colon = ":";
  // Random bytes after the colon keep the first line from having the shape of a record, so this
  // must count as a binary image.
  for (uint8_t b : testing::random_bytes(0x100, 5)) colon += static_cast<char>(b);
  write_text("colon.bin", colon);

  r.ui.answerYes = true;
  ASSERT_EQ(r.files.file_load_save(0, 0x100, "rom.hex", "rb", false), 0);
  EXPECT_EQ(r.ui.questions, std::vector<std::string>{"rom.hex looks like a HEX file. Load it as HEX ?"});
  EXPECT_EQ(r.get(0x10, 3), (std::vector<uint8_t>{1, 2, 3}));
  // Blank, not ':', which shows that the file's text was not stored as well.
  EXPECT_EQ(r.get(0, 1), std::vector<uint8_t>{0x00});

  r.ui.questions.clear();
  r.ui.answerYes = false;
  ASSERT_EQ(r.files.file_load_save(0, 0x100, "rom.hex", "rb", false), 0);
  EXPECT_EQ(r.ui.questions.size(), 1u);
  // With No the characters of the file are the image, and the first record begins ":03".
  EXPECT_EQ(r.get(0, 3), (std::vector<uint8_t>{':', '0', '3'}));

  // Damaged records are offered too, and Yes then finds the fault.
  r.ui.questions.clear();
  r.ui.answerYes = true;
  // Yes leads into the HEX loader, which rejects the checksum E8 and records the format error. The
  // answer alone does not make the call succeed.
  EXPECT_EQ(r.files.file_load_save(0, 0x100, "bad.hex", "rb", false), -1);
  EXPECT_EQ(r.ui.questions, std::vector<std::string>{"bad.hex looks like a HEX file. Load it as HEX ?"});
  EXPECT_EQ(r.errors.codes, std::vector<int>{5});

  // Neither a binary that starts with ':', nor a load in HEX, nor a caller
  // that chose the format itself is asked.
  r.ui.questions.clear();
  ASSERT_EQ(r.files.file_load_save(0, 0x100, "colon.bin", "rb", false), 0);
  EXPECT_EQ(r.get(0, 2), (std::vector<uint8_t>{':', static_cast<uint8_t>(colon[1])}));
  ASSERT_EQ(r.files.file_load_save(0, 0x100, "rom.hex", "rb", true), 0);
  // The last argument switches the question off and the one before it the message box for the load
  // note. The text is then loaded as it stands, so byte 0 is ':'.
  ASSERT_EQ(r.files.file_load_save(0, 0x100, "rom.hex", "rb", false, false, false), 0);
  EXPECT_EQ(r.get(0, 1), std::vector<uint8_t>{':'});
  EXPECT_TRUE(r.ui.questions.empty());

  // A long name is cut from its start, so that the question fits its box.
  const std::string longName = std::string(50, 'n') + ".hex";
  write_text(longName, read_text("rom.hex"));
  ASSERT_EQ(r.files.file_load_save(0, 0x100, longName, "rb", false), 0);
  ASSERT_EQ(r.ui.questions.size(), 1u);
  EXPECT_EQ(r.ui.questions[0],
            "..." + longName.substr(longName.size() - 33) + " looks like a HEX file. Load it as HEX ?");
  EXPECT_EQ(r.ui.questions[0].size(), 76u);
}

// Every faulty case starts with a valid record, to show that loading is not undone: the range is
// blanked, records are stored as they are read, and the load stops with -1 at the first bad one.
TEST(HexLoad, BadInputStopsWithFormatError) {
  const std::string good = rec(0, 0, {1, 2, 3, 4});
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"bad checksum", good + ":0400100001020304E5\r\n" + rec(0, 0x20, {9})},
      {"line without mark", good + "0400100001020304E2\r\n"},
      {"stray last character", good + "x"},
      {"truncated record", good + ":04001000010203"},
      {"cut before its checksum, the rest summing to 0", good + ":01001000EF"},
      {"count beyond the line", good + ":10001000AABB\r\n" + rec(1, 0, {})},
      // "0G" stands where "00" was: a digit taken for 0xFF and left out of the
      // sum would make the checksum come out right on wrong data.
      {"a data byte that is no hex number", good + ":02001000120GDC\r\n"},
      {"a checksum that is no hex number", good + ":01001000EFGG\r\n"},
      {"garbage after the end record is not read", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesRig r;
    r.select(0x100, 8, 0x00);
    // Old contents inside the range. Reading zeros here afterwards proves that the range was
    // blanked even though the load failed.
    r.put(0x10, {7, 7, 7, 7});
    // An empty text marks the one case that must succeed: reading ends at the end record, so
    // whatever follows it does no harm.
    if (c.text.empty()) {
      write_text(r.dir.file("b.hex"), good + rec(1, 0, {}) + "garbage");
      EXPECT_EQ(r.load("b.hex", 0, 0x100, true), 0);
      EXPECT_TRUE(r.errors.codes.empty());
      continue;
    }
    write_text(r.dir.file("b.hex"), c.text);
    EXPECT_EQ(r.load("b.hex", 0, 0x100, true), -1);
    EXPECT_EQ(r.errors.codes, std::vector<int>{5});
    // Records before the fault are stored; the rest of the range is blank.
    EXPECT_EQ(r.get(0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    // A failed load does not bring back the former contents; the sevens are gone.
    EXPECT_EQ(r.get(0x10, 4), std::vector<uint8_t>(4, 0x00));
  }
}

// Blanks and NULs before a record are skipped, but not without end: a file of
// zeros (a disk image, a sparse file) is no HEX file.
TEST(HexLoad, NoRecordStartWithinABoundedStretchIsAFormatError) {
  const std::string good = rec(0, 0, {1, 2});
  struct Case {
    const char* what;
    std::string text;
    int64_t sparse_size;  // a file of this many NULs, when not 0
    // The limit applies to one stretch without a record, not to the file: 70,000 blanks are
    // refused and 60,000 NULs between two records pass. Lowering it below the latter, or dropping
    // it, breaks a case.
    int result;
  } cases[] = {
      {"200 KB of NULs", std::string(200 * 1024, '\0'), 0, -1},
      {"3 GB of NULs, sparse", "", int64_t{3} << 30, -1},
      {"70 000 blanks before a record", std::string(70000, ' ') + good, 0, -1},
      {"60 000 NULs between records", good + std::string(60000, '\0') + "\r\n" + rec(0, 2, {3}), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FilesRig r;
    r.select(0x100);
    const std::string path = r.dir.file("z.hex");
    write_text(path, c.text);
    // Extending the file adds NULs without writing them, so the 3 GB case needs next to no disk
    // space. The size also exceeds a signed 32-bit count.
    if (c.sparse_size != 0) fsys::resize_file(path, static_cast<uintmax_t>(c.sparse_size));
    EXPECT_EQ(r.load("z.hex", 0, 0x100, true), c.result);
    EXPECT_EQ(r.errors.codes, c.result == 0 ? std::vector<int>{} : std::vector<int>{5});
    // No progress window may be left open, whichever way the load ended.
    EXPECT_EQ(r.ui.progressWindows(), 0);
  }
}

// A HEX file of `passes` passes over [0, size), each writing its pass number.
std::string passes_over(int32_t size, int passes) {
  // One pass over 0x8000 bytes is 2048 records of 45 characters, 92,160 in all. The size should be
  // a multiple of 16 and at most 0x10000, as rec() keeps only 16 address bits. No end record is
  // written.
  std::string text;
  for (int p = 0; p < passes; ++p) {
    for (int32_t a = 0; a < size; a += 16) text += rec(0, a, std::vector<uint8_t>(16, static_cast<uint8_t>(p)));
  }
  return text;
}

// The three blocks cover a large file read to its end, the same file stopped by Esc, and a small
// one of 184,320 characters that must not open a window at all.
TEST(HexLoad, LargeFilesLoadUnderAProgressWindowThatEscStops) {
  ScratchDirectory dir;
  testing::WorkingDirectory cwd(dir.path());
  const std::string big = passes_over(0x8000, 110);  // 4.9 MB
  ASSERT_GT(big.size(), 4u << 20);
  write_text("big.hex", big);
  write_text("small.hex", passes_over(0x8000, 2));
  {
    FilesRig r;
    r.select(0x8000);
    ASSERT_EQ(r.files.load_save_range(0, 0x8000, "big.hex", "rb", true), 0);
    EXPECT_EQ(r.ui.progressTitles, std::vector<std::string>{"Loading file"});
    EXPECT_EQ(r.ui.progressLines, std::vector<std::string>{"big.hex"});
    // The title was recorded, so a window was opened; the count of 0 shows that it was closed
    // again.
    EXPECT_EQ(r.ui.progressWindows(), 0);
    ASSERT_GT(r.ui.progress.size(), 10u);
    // The percentage may repeat but must not fall back, and it has to reach at least 95 before the
    // load ends.
    EXPECT_TRUE(std::is_sorted(r.ui.progress.begin(), r.ui.progress.end()));
    EXPECT_GE(r.ui.progress.back(), 95);
    // Later records overwrite earlier ones, so the last of the 110 passes, number 109, is what
    // remains.
    EXPECT_EQ(r.get(0x7FF0, 16), std::vector<uint8_t>(16, 109));
  }
  {
    FilesRig r;
    r.select(0x8000);
    // Simulates Esc at the third update. The load must stop there, which is why exactly three
    // updates are expected.
    r.ui.escAfterUpdates = 3;
    EXPECT_EQ(r.files.load_save_range(0, 0x8000, "big.hex", "rb", true), -1);
    EXPECT_EQ(r.ui.progress.size(), 3u);
    EXPECT_EQ(r.ui.progressWindows(), 0);
    // Stopping is the user's own wish, so the caller gets -1 with neither a message nor an error
    // code.
    EXPECT_TRUE(r.ui.messages.empty());
    EXPECT_TRUE(r.errors.codes.empty());
    // The last row holds the number of the latest pass that reached it. A blank 0xFF would fail
    // too, so at least one pass must have been stored before the stop.
    EXPECT_LT(r.get(0x7FF0, 1)[0], 10);  // stopped in the first passes
  }
  {
    FilesRig r;
    r.select(0x8000);
    ASSERT_EQ(r.files.load_save_range(0, 0x8000, "small.hex", "rb", true), 0);
    EXPECT_TRUE(r.ui.progressTitles.empty());
  }
}

TEST(BinaryLoad, ShortAndLongFiles) {
  for (bool init : {true, false}) {
    SCOPED_TRACE(init);
    FilesRig r;
    r.select(0x2000, 8, 0xFF);
    // The setting is negative: 1 leaves the old contents in place, 0 blanks the range first. It
    // matters only for the 3192 bytes that a 5000-byte file leaves uncovered.
    r.settings.noInitBeforeLoad = init ? 0 : 1;
    r.put(0, std::vector<uint8_t>(0x2000, 0x55));
    const auto data = random_bytes(5000, 9);
    write_file(r.dir.file("s.bin"), data);
    ASSERT_EQ(r.load("s.bin", 0, 0x2000, false), 0);
    EXPECT_EQ(r.get(0, 5000), data);
    EXPECT_EQ(r.get(5000, 0x2000 - 5000), std::vector<uint8_t>(0x2000 - 5000, init ? 0xFF : 0x55));
  }
  FilesRig r;
  r.select(0x2000);
  const auto data = random_bytes(0x3000, 10);
  write_file(r.dir.file("l.bin"), data);
  // The file's first byte goes to the start of the range; 0x100 is not an offset into the file.
  // Loading stops after 0x1000 bytes, so the byte at 0x1100 stays blank.
  ASSERT_EQ(r.load("l.bin", 0x100, 0x1100, false), 0);
  EXPECT_EQ(r.get(0x100, 0x1000), std::vector<uint8_t>(data.begin(), data.begin() + 0x1000));
  EXPECT_EQ(r.get(0x1100, 1), std::vector<uint8_t>{0xFF});
  EXPECT_TRUE(r.errors.codes.empty());
}

// A stream that fails with a read error after `good` bytes.
struct FailingSource {
  // Has to hold at least `good` bytes, because the reader copies up to that position without
  // looking at the size of the string.
  std::string data;
  std::size_t pos = 0;
  std::size_t good = 0;
};

// The stream keeps the address of src as its cookie, so src must outlive it. No seek function is
// given, so the stream cannot be repositioned.
FileStream failing_stream(FailingSource& src) {
  cookie_io_functions_t io{};
  io.read = [](void* c, char* buf, std::size_t n) -> ssize_t {
    auto* s = static_cast<FailingSource*>(c);
    // Returning -1 with errno set reports an error. Returning 0 here would mean end of file, and a
    // binary load would take that for a short file.
    if (s->pos >= s->good) {
      errno = EIO;
      return -1;
    }
    // Hands out the remaining good bytes first, even if fewer than asked for; the error comes with
    // the next call.
    const std::size_t k = std::min(n, s->good - s->pos);
    std::memcpy(buf, s->data.data() + s->pos, k);
    s->pos += k;
    return static_cast<ssize_t>(k);
  };
  return FileStream(fopencookie(&src, "rb", io));
}

// A stream that cannot go back is not looked at ahead of the load: every
// record of it is read.
TEST(ImageLoad, HexFromAPipeLoadsWhole) {
  FilesRig r;
  r.select(0x100, 8, 0x00);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const std::string text = rec(0, 0, {1, 2}) + rec(0, 0x80, {3}) + rec(1, 0, {});
  // The text is only 45 bytes, so the pipe takes it whole before anyone reads. The write end is
  // closed next, as the reader would otherwise wait for more instead of seeing the end.
  ASSERT_EQ(::write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(ends[1]);
  FileStream f(::fdopen(ends[0], "rb"));
  ASSERT_TRUE(f);
  // Makes sure that the stream really is of the kind this test is about; bytes consumed by a look
  // ahead could not be read again.
  EXPECT_FALSE(f.seekable());
  EXPECT_EQ(r.files.image_load(0, 0x100, f, true), 0);
  EXPECT_EQ(r.get(0, 2), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(r.get(0x80, 1), std::vector<uint8_t>{3});
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(ImageLoad, ReadErrorsOfTheFile) {
  for (bool hex : {false, true}) {
    SCOPED_TRACE(hex);
    FilesRig r;
    r.select(0x100);
    // The first record takes 17 characters, so the error strikes three characters into the second
    // one. Code 3 is expected in both formats: the broken record must not be reported as a format
    // error, nor the binary as merely short.
    FailingSource src{rec(0, 0, {1, 2}) + rec(0, 2, {3, 4}), 0, 20};
    FileStream f = failing_stream(src);
    ASSERT_TRUE(f);
    EXPECT_EQ(r.files.image_load(0, 0x100, f, hex), -1);
    EXPECT_EQ(r.errors.codes, std::vector<int>{3});
  }
}

// The file has to be open before the range is blanked; in the other order a mistyped name would
// cost the user the buffer.
TEST(OpenFile, UnopenableNamesLeaveTheBufferAlone) {
  FilesRig r;
  r.select(0x100);
  r.put(0, {1, 2, 3});
  fsys::create_directory(r.dir.file("sub"));
  const std::string cases[] = {r.dir.file("sub"), r.dir.file("none/x.bin"), r.dir.file("absent.bin")};
  for (const auto& name : cases) {
    SCOPED_TRACE(name);
    r.ui.messages.clear();
    EXPECT_EQ(r.files.load_save_range(0, 0x100, name, "rb", false), -1);
    ASSERT_EQ(r.ui.messages.size(), 1u);
    EXPECT_EQ(r.ui.messages[0].text, "Can't open " + name);
    EXPECT_EQ(r.ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(r.get(0, 3), (std::vector<uint8_t>{1, 2, 3}));
  }
  r.ui.messages.clear();
  // Saving does not create missing directories, and the failed open is reported by one message,
  // with no error code.
  EXPECT_EQ(r.files.load_save_range(0, 0x100, r.dir.file("none/x.bin"), "wb", false), -1);
  ASSERT_EQ(r.ui.messages.size(), 1u);
  EXPECT_FALSE(fsys::exists(r.dir.file("none")));
  EXPECT_TRUE(r.errors.codes.empty());
}

// rezoz-batch says why; the name is never read as part of the text.
TEST(OpenFile, AFailureTextWithTheReason) {
  FilesRig r;
  r.select(0x100);
  // The first %s takes the name and the second the reason. The file called "%s.hex" checks that a
  // name, once inserted, is not taken for a format in its turn.
  r.files.set_open_failure_text("Can't open %s: %s");
  fsys::create_directory(r.dir.file("sub"));
  const std::pair<std::string, std::string> cases[] = {
      {r.dir.file("nosuch.hex"), "No such file or directory"},
      {r.dir.file("%s.hex"), "No such file or directory"},
      {r.dir.file("sub"), "Is a directory"},
  };
  for (const auto& [name, reason] : cases) {
    SCOPED_TRACE(name);
    r.ui.messages.clear();
    EXPECT_EQ(r.files.file_load_save(0, 0x100, name, "rb", false), -1);
    ASSERT_EQ(r.ui.messages.size(), 1u);
    EXPECT_EQ(r.ui.messages[0].text, "Can't open " + name + ": " + reason);
  }
}

TEST(OpenFile, ExistingFileIsConfirmedBeforeOverwriting) {
  FilesRig r;
  r.select(0x10);
  r.put(0, std::vector<uint8_t>(0x10, 0xAB));
  const std::string name = r.dir.file("Old Image.BIN");  // case and blanks kept
  write_text(name, "old");
  r.ui.answerYes = false;
  EXPECT_EQ(r.files.load_save_range(0, 0x10, name, "wb", false), -1);
  EXPECT_EQ(r.ui.questions, std::vector<std::string>{"Overwrite " + name + " ?"});
  // Declining is not reported as a failure: the call returns -1, the old file stays and no message
  // appears.
  EXPECT_TRUE(r.ui.messages.empty());
  EXPECT_EQ(read_text(name), "old");

  r.ui.answerYes = true;
  EXPECT_EQ(r.files.load_save_range(0, 0x10, name, "wb", false), 0);
  EXPECT_EQ(read_file(name), std::vector<uint8_t>(0x10, 0xAB));
  // A single directory entry shows that no temporary file is left after the declined save or the
  // completed one.
  EXPECT_EQ(std::distance(fsys::directory_iterator(r.dir.path()), fsys::directory_iterator()), 1);

  // The configuration file under its own name is never asked about.
  testing::WorkingDirectory cwd(r.dir.path());
  write_text("rezoz.cfg", "cfg");
  r.ui.questions.clear();
  FileStream f = r.files.open_file("rezoz.cfg", "wb");
  EXPECT_TRUE(f);
  EXPECT_TRUE(r.ui.questions.empty());
}

// The store gets a directory that does not exist for its swap file and a 2 MB device, which is too
// large to do without one. Reading the whole buffer for a save therefore fails partway.
TEST(SaveFile, FailedSaveKeepsTheOldFile) {
  ScratchDirectory dir;
  DeviceState dev;
  Settings settings;
  RecordingFileErrors errors;
  RecordingUi ui;
  BufferStore store(dev, settings, errors, dir.file("no-such-dir"));  // no swap file possible
  ImageFiles files(store, dev, settings, ui, errors, kBufferTextsEn);
  testing::set_device(dev, settings, 2 * 1024 * 1024, 8);
  store.buf_alloc();
  // Drops what the failed allocation recorded, so that the first code below belongs to the save.
  errors.codes.clear();
  const std::string name = dir.file("image.bin");
  write_text(name, "precious");
  fsys::permissions(name, fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read);
  for (bool hex : {false, true}) {
    EXPECT_EQ(files.load_save_range(0, static_cast<int32_t>(dev.dev_size), name, "wb", hex), -1);
    EXPECT_EQ(read_text(name), "precious");
  }
  // Only the old image may be there: a failed save has to remove whatever it had begun to write.
  EXPECT_EQ(std::distance(fsys::directory_iterator(dir.path()), fsys::directory_iterator()), 1);
  EXPECT_EQ(errors.codes[0], 1);  // "Read TMP file error" from the store

  // A save that works replaces the file, keeping its permissions.
  EXPECT_EQ(files.load_save_range(0, 0x1000, name, "wb", false), 0);
  EXPECT_EQ(fsys::file_size(name), 0x1000u);
  EXPECT_EQ(fsys::status(name).permissions() & fsys::perms::all,
            fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read);
}

// Putting a new file in place of the name would turn the link into a plain file and leave the
// target with its old contents. The save has to go to the target instead.
TEST(SaveFile, SymbolicLinkStaysALink) {
  FilesRig r;
  r.select(0x10);
  write_text(r.dir.file("target.bin"), "x");
  fsys::create_symlink(r.dir.file("target.bin"), r.dir.file("link.bin"));
  ASSERT_EQ(r.save("link.bin", 0, 0x10, false), 0);
  EXPECT_TRUE(fsys::is_symlink(r.dir.file("link.bin")));
  EXPECT_EQ(fsys::file_size(r.dir.file("target.bin")), 0x10u);
}

// Writes to /dev/full fail with "no space left on device". Exactly one code 4 is expected, however
// many writes the 0x4000 bytes take.
TEST(SaveFile, WriteErrorOfADevice) {
  if (!fsys::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (bool hex : {false, true}) {
    FilesRig r;
    r.select(0x4000, 8, 0x00);
    r.put(0, random_bytes(0x4000, 11));
    EXPECT_EQ(r.files.load_save_range(0, 0x4000, "/dev/full", "wb", hex), -1);
    EXPECT_EQ(r.errors.codes, std::vector<int>{4});
  }
}

// Restores a directory's permissions when the test ends, so that it can be removed.
struct PermissionsBack {
  // Declare this after the rig: locals are destroyed in reverse order, so the permissions are back
  // before the rig removes its directory. The destructor also runs when an assertion or a skip
  // leaves the test early.
  std::string path;
  fsys::perms perms;
  ~PermissionsBack() { fsys::permissions(path, perms); }
};

// A file the user may not write (the user's own read-only file, another
// user's file) in a directory where anyone may create files: it must not be
// replaced behind the user's back.
TEST(SaveFile, AFileTheUserMayNotWriteIsRefusedAndKept) {
  FilesRig r;
  r.select(0x100);
  r.put(0, {1, 2, 3});
  // With the directory open to everyone a new file could be created and renamed over the old one.
  // The refusal must therefore come from the permissions of the file itself.
  fsys::permissions(r.dir.path(), fsys::perms::all);
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    fsys::perms mode;
    bool someone_elses;
  } cases[] = {
      {"ro.bin", fsys::perms::owner_read | fsys::perms::group_read | fsys::perms::others_read, false},
      {"theirs.bin",
       fsys::perms::owner_read | fsys::perms::owner_write | fsys::perms::group_read | fsys::perms::others_read, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.someone_elses && !root) continue;  // only root can make another user's file
    const std::string path = r.dir.file(c.name);
    write_text(path, "old");
    fsys::permissions(path, c.mode);
    // The ordinary user of the test owns the read-only file; root owns "theirs".
    if (root && !c.someone_elses) {
      // Under root the file was created by root, so it is handed to the unprivileged id 65534; the
      // read-only case is about a file that the user owns.
      ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    // The outcome is folded into one number, because rc is all that the test gets back: 0 only if
    // the save was refused with the one expected message. kNoOrdinaryUser is kept apart as a
    // reason to skip.
    const int rc = testing::as_ordinary_user([&] {
      const int res = r.files.load_save_range(0, 0x100, path, "wb", false);
      return res == -1 && r.ui.messages.size() == 1 && r.ui.messages[0].text == "Can't open " + path ? 0 : 1;
    });
    if (rc == testing::kNoOrdinaryUser) {
      GTEST_SKIP() << "no ordinary user to run as";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read_text(path), "old");
  }
  // Root makes both files, an ordinary user only the first. A higher count would mean that a
  // temporary file was left behind.
  EXPECT_EQ(std::distance(fsys::directory_iterator(r.dir.path()), {}), root ? 2 : 1);
}

// A directory that takes no new file: the save rewrites the file in place,
// but only once the room for all of the new contents is secured, so that a
// full disk (here: a file size limit) leaves the old file whole.
TEST(SaveFile, InPlaceRewriteNeverLosesTheOldFile) {
  FilesRig r;
  r.select(0x4000, 8, 0x00);
  const auto image = random_bytes(0x4000, 30);
  r.put(0, image);
  const std::string path = r.dir.file("image.bin");
  const bool root = ::geteuid() == 0;
  // Root's directory is closed to "nobody" as it is; an ordinary user closes
  // the directory to itself.
  PermissionsBack back{r.dir.path().string(), fsys::status(r.dir.path()).permissions()};
  struct Case {
    const char* what;
    // Compared with the new image of 0x4000 bytes, 0x8000 needs the file cut down at the end and
    // 0x100 needs it to grow. With 0x1000 and a limit of 0x2000 the growth fails, and the old
    // bytes must be intact.
    std::size_t old_size;
    rlim_t size_limit;  // RLIM_INFINITY: none
    bool saved;
  } cases[] = {
      {"disk full before the new contents fit", 0x1000, 0x2000, false},
      {"a shorter image", 0x8000, RLIM_INFINITY, true},
      {"a longer image", 0x100, RLIM_INFINITY, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before closed the directory, so it is opened again before the file is written.
    fsys::permissions(r.dir.path(), fsys::perms::all);
    const auto old = random_bytes(c.old_size, 31);
    write_file(path, old);
    // Read and write for everyone, so that only the directory stands in the way of an ordinary
    // replacement.
    fsys::permissions(
        path, fsys::perms::all & ~(fsys::perms::owner_exec | fsys::perms::group_exec | fsys::perms::others_exec));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    // Root's directory becomes 0755, which keeps others from creating files in it. An ordinary
    // user's becomes 0500, which shuts out the user too.
    fsys::permissions(r.dir.path(), root ? fsys::perms::owner_all | fsys::perms::group_read | fsys::perms::group_exec |
                                               fsys::perms::others_read | fsys::perms::others_exec
                                         : fsys::perms::owner_read | fsys::perms::owner_exec);
    const int rc = testing::as_ordinary_user([&] {
      if (c.size_limit != RLIM_INFINITY) {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Ignoring the
        // signal makes the write fail with an error instead, much as on a full disk.
        const struct rlimit lim { c.size_limit, c.size_limit };
        ::signal(SIGXFSZ, SIG_IGN);
        // A value of its own, so that a limit that could not be set is not mistaken for a wrong
        // result of the save.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) return 2;
      }
      r.errors.codes.clear();
      const int res = r.files.load_save_range(0, 0x4000, path, "wb", false);
      // Success needs a clean error list as well as 0; the failing case needs exactly the write
      // error 4.
      if (c.saved) return res == 0 && r.errors.codes.empty() ? 0 : 1;
      return res == -1 && r.errors.codes == std::vector<int>{4} ? 0 : 1;
    });
    if (rc == testing::kNoOrdinaryUser) {
      GTEST_SKIP() << "no ordinary user to run as";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(read_file(path), c.saved ? image : old);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
  }
}

// FIFOs, devices to read and directories are no files to load, nor FIFOs
// files to save to; none of them may stop the program in its open.
TEST(OpenFile, SpecialFilesAreRefusedWithoutWaiting) {
  FilesRig r;
  r.select(0x100);
  r.put(0, {1, 2, 3});
  const std::string fifo = r.dir.file("pipe.hex");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO normally blocks until the other end is opened, so a wrong open would hang the
  // whole test run. The watchdog is there for that, and it must not have fired by the end.
  testing::FifoWatchdog watchdog(fifo);
  struct Case {
    std::string name;
    const char* mode;
    bool hex;
  } cases[] = {{fifo, "rb", true}, {fifo, "rb", false}, {fifo, "wb", true}, {"/dev/zero", "rb", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.mode);
    r.ui.messages.clear();
    EXPECT_EQ(r.files.load_save_range(0, 0x100, c.name, c.mode, c.hex), -1);
    ASSERT_EQ(r.ui.messages.size(), 1u);
    EXPECT_EQ(r.ui.messages[0].text, "Can't open " + c.name);
    // All of these are refused before the range is blanked, just as for names that cannot be
    // opened.
    EXPECT_EQ(r.get(0, 3), (std::vector<uint8_t>{1, 2, 3}));
  }
  EXPECT_TRUE(r.errors.codes.empty());
  EXPECT_FALSE(watchdog.fired());
}

// Loads that succeed yet leave the buffer without data from the file, or
// leave part of the file out, say so.
TEST(LoadNotes, EmptyLoadsAndFilesLongerThanTheDevice) {
  // A note does not make the load fail, so each case returns 0. Missing data outranks a missing
  // end record: empty.hex has neither and gets the first note. A HEX record reaching past the
  // device, as in some.hex, gives no note, while surplus bytes of a binary do.
  FilesRig r;
  testing::WorkingDirectory cwd(r.dir.path());
  r.select(0x8000);
  struct Case {
    const char* name;
    std::string text;
    bool hex;
    std::string note;
  } cases[] = {
      {"out.hex", rec(4, 0, {0x00, 0x01}) + rec(0, 0, {1, 2}) + rec(1, 0, {}), true,
       "out.hex: no data inside the device"},
      {"end.hex", rec(1, 0, {}), true, "end.hex: no data inside the device"},
      {"empty.hex", "", true, "empty.hex: no data inside the device"},
      {"empty.bin", "", false, "empty.bin: no data inside the device"},
      {"long.bin", std::string(0x8000 + 100, 'x'), false, "long.bin: 100 bytes beyond the device not loaded"},
      {"fits.bin", std::string(0x8000, 'x'), false, ""},
      {"short.bin", "x", false, ""},
      {"some.hex", rec(0, 0x7FFF, {1, 2}) + rec(1, 0, {}), true, ""},
      // Cut short, or written without an end record: loaded, with a word.
      {"cut.hex", rec(0, 0x7FFF, {1, 2}), true, "cut.hex: no end record; the file may be cut short"},
      {"cut2.hex", rec(0, 0, {1, 2}) + rec(4, 0, {0, 0}), true, "cut2.hex: no end record; the file may be cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(c.name, c.text);
    r.ui.messages.clear();
    ASSERT_EQ(r.files.file_load_save(0, 0x8000, c.name, "rb", c.hex), 0);
    // The note is kept in files as well as shown, and an ordinary load resets it to an empty text.
    EXPECT_EQ(r.files.last_load_note(), c.note);
    if (c.note.empty()) {
      EXPECT_TRUE(r.ui.messages.empty());
    } else {
      ASSERT_EQ(r.ui.messages.size(), 1u);
      EXPECT_EQ(r.ui.messages[0].kind, MessageKind::Info);
      EXPECT_EQ(r.ui.messages[0].text, c.note);
    }
  }
  // A command file echoes the note itself.
  r.ui.messages.clear();
  // The sixth argument, false, suppresses the message box only; the text can still be fetched.
  ASSERT_EQ(r.files.file_load_save(0, 0x8000, "long.bin", "rb", false, false), 0);
  EXPECT_TRUE(r.ui.messages.empty());
  EXPECT_EQ(r.files.last_load_note(), "long.bin: 100 bytes beyond the device not loaded");
  // A failed load has no note.
  ASSERT_EQ(r.files.file_load_save(0, 0x8000, "absent.bin", "rb", false), -1);
  // The note of long.bin must not survive into the failed load that follows it.
  EXPECT_EQ(r.files.last_load_note(), "");
  EXPECT_TRUE(r.errors.codes.empty());
}

// PIC16F84: 1024 14-bit words, 8 ID bytes, 64 data-EEPROM bytes, 2 configuration bytes.
void select_pic16f84(FilesRig& r) {
  // 1024 words of two bytes and the 8 ID bytes make 2056, so the ID bytes sit in the buffer from
  // 2048 on.
  r.select(2056, 14, 0xFF, kPic);
  r.dev.dev_name = "PIC16F84";
  r.dev.id_address = 0x4000;
  r.dev.config_address = 0x400E;
  r.dev.config_size = 2;
  // Two image bytes are used for each of the 64 EEPROM bytes.
  r.dev.aux_size = 128;
  // 0x5A is neither blank nor test data, so wherever it is still found nothing has been written.
  r.dev.aux_image.fill(0x5A);
  r.dev.config_image.fill(0x5A);
}

TEST(PicFiles, BinaryImageWithAndWithoutTrailingImages) {
  FilesRig r;
  select_pic16f84(r);
  const auto prog = random_bytes(2056, 12);
  write_file(r.dir.file("p.bin"), prog);
  ASSERT_EQ(r.load("p.bin", 0, 2056, false), 0);
  EXPECT_EQ(r.raw(0, 2056), prog);
  // A file that ends with the program leaves the EEPROM image blank, as pairs of FF and 00: the
  // value in the low byte and a high byte of zero.
  EXPECT_EQ(r.dev.aux_image[0], 0xFF);
  EXPECT_EQ(r.dev.aux_image[127], 0x00);
  EXPECT_EQ(r.dev.aux_image[128], 0x5A);  // beyond aux_size: untouched
  EXPECT_EQ(r.dev.config_image[0], 0xFF);
  EXPECT_EQ(r.dev.config_image[14], 0x5A);

  // The binary layout is program, EEPROM image, configuration bytes: 2056 + 128 + 2 = 2186 bytes.
  auto full = prog;
  const auto eeprom = random_bytes(128, 13);
  full.insert(full.end(), eeprom.begin(), eeprom.end());
  full.push_back(0x3F);
  full.push_back(0xF1);
  write_file(r.dir.file("f.bin"), full);
  ASSERT_EQ(r.load("f.bin", 0, 2056, false), 0);
  EXPECT_TRUE(std::equal(eeprom.begin(), eeprom.end(), r.dev.aux_image.begin()));
  EXPECT_EQ(r.dev.config_image[0], 0x3F);
  EXPECT_EQ(r.dev.config_image[1], 0xF1);
  EXPECT_EQ(r.files.load_note("f.bin"), "");  // the images behind the program are loaded too
  auto longer = full;
  longer.insert(longer.end(), 5, 0);
  write_file(r.dir.file("g.bin"), longer);
  ASSERT_EQ(r.load("g.bin", 0, 2056, false), 0);
  EXPECT_EQ(r.files.load_note("g.bin"), "g.bin: 5 bytes beyond the device not loaded");
  ASSERT_EQ(r.save("back.bin", 0, 2056, false), 0);
  auto masked = full;
  // A 14-bit word uses six bits of its high byte, the odd one, so a save clears the top two. The
  // loop stops at 2056 because the areas behind the program are written as they are; F1 in the
  // configuration stays F1.
  for (std::size_t i = 1; i < 2056; i += 2) masked[i] &= 0x3F;
  EXPECT_EQ(read_file(r.dir.file("back.bin")), masked);
  EXPECT_TRUE(r.errors.codes.empty());
}

TEST(PicFiles, HexExtraAreasRoundTrip) {
  FilesRig r;
  select_pic16f84(r);
  // HEX addresses here count bytes. 0x4000 goes to the buffer from 2048 on, 0x400E to the
  // configuration image and 0x4200 onward to the EEPROM image. The record at 0x427E fills the last
  // pair, 126 and 127; its other two bytes fall beyond aux_size.
  write_text(r.dir.file("p.hex"), rec(0, 0x0000, {0x83, 0x16, 0x00, 0x30}) + rec(0, 0x4000, {1, 0, 2, 0, 3, 0, 4, 0}) +
                                      rec(0, 0x400E, {0xF1, 0x3F}) + rec(0, 0x4200, {0x11, 0x00, 0x22, 0x00}) +
                                      rec(0, 0x427E, {0x99, 0x00, 0x77, 0x77}) +  // last byte pair, then beyond
                                      rec(1, 0, {}));
  ASSERT_EQ(r.load("p.hex", 0, 2056, true), 0);
  EXPECT_EQ(r.get(0, 4), (std::vector<uint8_t>{0x83, 0x16, 0x00, 0x30}));
  EXPECT_EQ(r.get(2048, 8), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
  EXPECT_EQ(r.dev.config_image[0], 0xF1);
  EXPECT_EQ(r.dev.config_image[1], 0x3F);
  EXPECT_EQ(r.dev.aux_image[0], 0x11);
  EXPECT_EQ(r.dev.aux_image[2], 0x22);
  EXPECT_EQ(r.dev.aux_image[4], 0xFF);
  EXPECT_EQ(r.dev.aux_image[126], 0x99);
  EXPECT_EQ(r.dev.aux_image[128], 0x5A);

  ASSERT_EQ(r.save("out.hex", 0, 2056, true), 0);
  const std::string out = read_text(r.dir.file("out.hex"));
  EXPECT_EQ(
      out.substr(0, out.find('\n') + 1),
      rec(0, 0, {0x83, 0x16, 0x00, 0x30, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F, 0xFF, 0x3F}));
  EXPECT_NE(out.find(rec(0, 0x4000, {1, 0, 2, 0, 3, 0, 4, 0})), std::string::npos);
  // 128 bytes make eight records of 16 from 0x4200 on, and 0x4270 is the last of them.
  EXPECT_NE(out.find(":10427000"), std::string::npos);  // all eight EEPROM records, blank or not
  EXPECT_NE(out.find(rec(0, 0x400E, {0xF1, 0x3F}) + rec(1, 0, {})), std::string::npos);

  auto program = r.raw(0, 2056);
  auto aux = r.dev.aux_image;
  auto cfg = r.dev.config_image;
  // Wipes the program and the EEPROM image, so that the comparison below tests the file and not
  // what was left in memory.
  r.store.buf_fill(0, 2056, 0, 0);
  std::fill_n(r.dev.aux_image.begin(), 128, 0);
  ASSERT_EQ(r.load("out.hex", 0, 2056, true), 0);
  EXPECT_EQ(r.raw(0, 2048), [&] {
    auto m = program;
    // The copy was taken unmasked, whereas the file holds only 14 bits of each word, so the high
    // bytes are masked before comparing.
    for (std::size_t i = 1; i < 2048; i += 2) m[i] &= 0x3F;  // what the writer saw
    return std::vector<uint8_t>(m.begin(), m.begin() + 2048);
  }());
  EXPECT_EQ(r.raw(2048, 8), (std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
  EXPECT_EQ(r.dev.aux_image, aux);
  EXPECT_EQ(r.dev.config_image, cfg);
  EXPECT_TRUE(r.errors.codes.empty());
}

// Stands in for the logic-file reader: it accepts a file by its first byte and records which hint
// or form it was called with.
class FakeLogicFiles : public LogicFileHandler {
 public:
  int loadLogicFile(FileStream& f, LogicFormHint hint) override {
    hints.push_back(hint);
    // Stays 0 if nothing can be read, so an empty file counts as not this format.
    char c = 0;
    f.read(&c, 1);
    return c == 'P' ? load_result : kLogicNotThisFormat;
  }
  int saveLogicFile(FileStream& f, LogicFileForm form) override {
    forms.push_back(form);
    // Writes before returning, so a failing save_result leaves output that the caller has to throw
    // away.
    f.write("fuses", 5);
    return save_result;
  }
  std::vector<LogicFormHint> hints;
  std::vector<LogicFileForm> forms;
  int load_result = 0;
  int save_result = 0;
};

// With no handler set, both directions end in a message that names the device. The save must
// refuse before it creates the file.
TEST(LoadSaveDispatch, LogicDevicesWithoutTheirReaders) {
  FilesRig r;
  r.select(0x1000);
  r.dev.setKind(kPal20);
  r.dev.dev_name = "PAL16L8";
  write_text(r.dir.file("f.jed"), "x");
  EXPECT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("f.jed"), "rb", false), -1);
  EXPECT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("new.jed"), "wb", false), -1);
  ASSERT_EQ(r.ui.messages.size(), 2u);
  EXPECT_EQ(r.ui.messages[0].text, "Fuse map files for PAL16L8 are not supported by this version of REZOZ");
  EXPECT_FALSE(fsys::exists(r.dir.file("new.jed")));
  EXPECT_TRUE(r.ui.questions.empty());
}

TEST(LoadSaveDispatch, LogicDevicesReachTheirReaders) {
  FilesRig r;
  FakeLogicFiles logic;
  r.files.set_logic_handler(&logic);
  r.select(0x1000);
  r.dev.setKind(kPld);
  r.dev.dev_extension = "JED";
  write_text(r.dir.file("f.jed"), "P");
  EXPECT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("f.jed"), "rb", false), 0);
  EXPECT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("o.jed"), "wb", false), 0);
  r.dev.dev_extension = "pof";
  logic.save_result = -1;
  EXPECT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("o.pof"), "wb", false), -1);
  // This kind of device passes AnyForm, while the configuration EPROM below passes PofOnly. The
  // two saves expect the Jedec form for "JED" with o.jed, and the POF form for "pof" with o.pof.
  EXPECT_EQ(logic.hints, std::vector<LogicFormHint>{LogicFormHint::AnyForm});
  EXPECT_EQ(logic.forms, (std::vector<LogicFileForm>{LogicFileForm::Jedec, LogicFileForm::PofFuseMap}));
  EXPECT_EQ(read_text(r.dir.file("o.jed")), "fuses");
  EXPECT_FALSE(fsys::exists(r.dir.file("o.pof")));  // a failed writer leaves nothing behind
}

// A file that starts with "POF" is not taken for a plain image, even when nothing can read it.
// Other files load as images, and saving works only as HEX while no handler is set.
TEST(LoadSaveDispatch, ConfigurationEpromFallsBackToImagesOnlyForNonPofFiles) {
  FilesRig r;
  r.select(0x100);
  r.dev.setKind(kConfigEprom);
  r.dev.dev_name = "EPC1";
  r.dev.dev_extension = "pof";
  write_file(r.dir.file("a.pof"), {'P', 'O', 'F', 0, 0, 0});
  write_file(r.dir.file("b.bin"), {1, 2, 3});
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("a.pof"), "rb", false), -1);
  ASSERT_EQ(r.ui.messages.size(), 1u);
  EXPECT_EQ(r.ui.messages[0].text, "POF files for EPC1 are not supported by this version of REZOZ");
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("b.bin"), "rb", false), 0);
  EXPECT_EQ(r.get(0, 4), (std::vector<uint8_t>{1, 2, 3, 0xFF}));
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("o.pof"), "wb", false), -1);
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("o.hex"), "wb", true), 0);
  EXPECT_EQ(read_text(r.dir.file("o.hex")),
            rec(0, 0, {1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) +
                rec(1, 0, {}));

  FakeLogicFiles logic;
  r.files.set_logic_handler(&logic);
  // A handler's own failure code is passed on unchanged. Only kLogicNotThisFormat, as given for
  // d.bin with its first byte 9, leads to the plain image load.
  logic.load_result = -5;
  write_text(r.dir.file("c.pof"), "POF");
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("c.pof"), "rb", false), -5);
  write_file(r.dir.file("d.bin"), {9});
  EXPECT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("d.bin"), "rb", false), 0);
  EXPECT_EQ(r.get(0, 2), (std::vector<uint8_t>{9, 0xFF}));
  // Both loads asked the handler first, including the one that then fell back to an image.
  EXPECT_EQ(logic.hints, (std::vector<LogicFormHint>{LogicFormHint::PofOnly, LogicFormHint::PofOnly}));
}

TEST(AuxFiles, ExactLengthOrNothing) {
  FilesRig r;
  r.select(0x100);
  // Marker for the bytes behind the key: a load of 16 must leave index 16 alone.
  r.dev.aux_image.fill(0xEE);
  const auto keys = random_bytes(16, 14);
  write_file(r.dir.file("k.key"), keys);
  write_file(r.dir.file("short.key"), {1, 2, 3});
  EXPECT_EQ(r.files.load_aux_file(r.dir.file("k.key"), 16), 0);
  EXPECT_TRUE(std::equal(keys.begin(), keys.end(), r.dev.aux_image.begin()));
  EXPECT_EQ(r.dev.aux_image[16], 0xEE);
  EXPECT_EQ(r.files.load_aux_file(r.dir.file("short.key"), 16), -1);
  EXPECT_EQ(r.errors.codes, std::vector<int>{3});
  // The short file is refused as a read error and the earlier 16 bytes are still whole, so the
  // three bytes it holds were not copied over them.
  EXPECT_TRUE(std::equal(keys.begin(), keys.end(), r.dev.aux_image.begin()));
}

TEST(OpenInProgramDir, CurrentDirectoryFirstThenBesideTheProgramThenTheDataDirectory) {
  ScratchDirectory cwd_dir, tree, installed;
  const fsys::path bin = tree.path() / "bin", share = tree.path() / "share" / "rezoz";
  fsys::create_directories(bin);
  fsys::create_directories(share);
  // Each text names the place it was written to, and the same name exists in several places, so
  // the text read back tells which one won.
  write_text((bin / "rezoz.par").string(), "beside");
  write_text((bin / "rezoz.hlp").string(), "beside");
  write_text(cwd_dir.file("rezoz.hlp"), "here");
  write_text((share / "rezoz.hlp").string(), "tree data");
  write_text((share / "rezoz.cfg").string(), "tree data");
  write_text(installed.file("rezoz.cfg"), "installed");
  write_text(installed.file("rezoz.key"), "installed");
  fsys::create_directories(share / "rezoz.key");  // a directory is passed over
  testing::WorkingDirectory cwd(cwd_dir.path());
  auto text_of = [](FileStream f) {
    std::string s;
    // Keeps the result of get() in an int, so that a byte of 0xFF is not confused with the
    // negative value at the end.
    for (int c; (c = f.get()) >= 0;) s += static_cast<char>(c);
    return s;
  };
  const DataDirectories data{"../share/rezoz", installed.path().string()};
  const std::string exe = (bin / "rezoz-en").string();
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.hlp", exe, data)), "here");
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.par", exe, data)), "beside");
  // A path ending in a slash is taken as the program's directory itself.
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.par", bin.string() + "/", data)), "beside");
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.cfg", exe, data)), "tree data");
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.key", exe, data)), "installed");
  // With no directory relative to the program the search goes on to the absolute one, so the copy
  // in the tree is not found.
  EXPECT_EQ(text_of(open_in_program_dir("rezoz.cfg", exe, {"", installed.path().string()})), "installed");
  // rezoz.cfg is neither in the current directory nor beside the program, so without data
  // directories the stream comes back empty.
  EXPECT_FALSE(open_in_program_dir("rezoz.cfg", exe, {}));
  EXPECT_FALSE(open_in_program_dir("rezoz.cfg", "rezoz-en", {"../share/rezoz", ""}));
  // The build's own directories: relative to the program, and absolute.
  const DataDirectories built = installed_data_directories();
  ASSERT_FALSE(built.from_program.empty());
  ASSERT_FALSE(built.installed.empty());
  EXPECT_NE(built.from_program.front(), '/');
  EXPECT_EQ(built.installed.front(), '/');
}

TEST(BufferTexts, RussianEditionIsCodePage866) {
  // "Пеpезаписать", its p being the Latin letter.
  EXPECT_EQ(std::string(kBufferTextsRu.overwrite_question).substr(0, 4), "\x8F\xA5p\xA5");
  // Each of these texts needs a %s for a name, and the template itself may have at most 72
  // characters.
  for (const BufferTexts* t : {&kBufferTextsEn, &kBufferTextsRu}) {
    for (const char* s : {t->overwrite_question, t->cant_open, t->fuse_files_unsupported, t->pof_files_unsupported,
                          t->no_data_loaded, t->bytes_not_loaded, t->no_end_record, t->hex_question}) {
      EXPECT_NE(std::string(s).find("%s"), std::string::npos) << s;
      EXPECT_LE(std::strlen(s), 72u) << s;
    }
    // This text also takes the number of bytes, which has to be passed as a long to match.
    EXPECT_NE(std::string(t->bytes_not_loaded).find("%ld"), std::string::npos);
    // The progress window's title and hint fit its frame.
    EXPECT_LE(std::strlen(t->loading_title), 35u);
    EXPECT_LE(std::strlen(t->progress_cancel), 20u);
  }
}

}  // namespace
}  // namespace rz
