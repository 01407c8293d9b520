// Motorola S-record files: loaded through the HEX format by their first
// character, saved by the function the batch runner calls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "buffer/image_files.h"
#include "buffer_fixture.h"
#include "testing/recording_ui.h"
#include "texts/buffer_texts.h"

namespace rz {
namespace {

using testing::read_text;
using testing::write_text;
using Bytes = std::vector<uint8_t>;

// An S-record line built here, independently of the program's writer: type
// digit, count, address of the type's width, data, ones' complement checksum.
std::string srec(int type, uint32_t address, const Bytes& data) {
  const int width = type == 2 || type == 6 || type == 8 ? 3 : type == 3 || type == 7 ? 4 : 2;
  Bytes fields{static_cast<uint8_t>(width + data.size() + 1)};
  for (int i = width - 1; i >= 0; --i) fields.push_back(static_cast<uint8_t>(address >> (8 * i)));
  fields.insert(fields.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string s = "S" + std::to_string(type);
  char buf[4];
  for (uint8_t b : fields) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    s += buf;
    sum += b;
  }
  std::snprintf(buf, sizeof buf, "%02X", ~sum & 0xFF);
  return s + buf + "\r\n";
}

std::string lf(std::string line) { return line.replace(line.size() - 2, 2, "\n"); }

struct SrecRig : testing::StoreRig {
  RecordingUi ui;
  ImageFiles files{store, dev, settings, ui, errors, kBufferTextsEn};

  // Loads `text` as a file chosen with the HEX format.
  int load(const std::string& text, int32_t start, int32_t end) {
    write_text(dir.file("in.s19"), text);
    return files.load_save_range(start, end, dir.file("in.s19"), "rb", true);
  }
};

TEST(SrecLoad, DataRecordsOfEachAddressWidth) {
  SrecRig r;
  ASSERT_EQ(r.select(0x30000, 8, 0x00), 0);
  r.put(0x20, {0x77});
  const std::string text = srec(0, 0, {'H', 'D', 'R'}) + srec(1, 0x0010, {0x01, 0x02}) +
                           srec(2, 0x012345, {0x03, 0x04, 0x05}) + srec(3, 0x00023456, {0x06}) + srec(5, 3, {}) +
                           srec(9, 0, {});
  ASSERT_EQ(r.load(text, 0, 0x30000), 0);
  EXPECT_EQ(r.get(0x10, 2), (Bytes{0x01, 0x02}));
  EXPECT_EQ(r.get(0x12345, 3), (Bytes{0x03, 0x04, 0x05}));
  EXPECT_EQ(r.get(0x23456, 1), Bytes{0x06});
  EXPECT_EQ(r.get(0x20, 1), Bytes{0x00});             // made blank before the load
  EXPECT_EQ(r.get(0, 3), (Bytes{0x00, 0x00, 0x00}));  // the header's bytes are no data
  EXPECT_TRUE(r.errors.codes.empty());
}

// The records land as Intel HEX data does: clipped to the range, the rest of
// the range made blank unless the option says otherwise.
TEST(SrecLoad, PlacedAsHexDataIs) {
  SrecRig r;
  ASSERT_EQ(r.select(0x1000, 8, 0xFF), 0);
  r.put(0xFC, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11});
  r.put(0x180, {0x22});
  r.put(0x200, {0x11});
  ASSERT_EQ(r.load(srec(1, 0x00FE, {0xAA, 0xBB, 0xCC, 0xDD}) + srec(1, 0x01FF, {0xEE, 0x99}), 0x100, 0x200), 0);
  EXPECT_EQ(r.get(0xFC, 7), (Bytes{0x11, 0x11, 0x11, 0x11, 0xCC, 0xDD, 0xFF}));
  EXPECT_EQ(r.get(0x180, 1), Bytes{0xFF});
  EXPECT_EQ(r.get(0x1FF, 2), (Bytes{0xEE, 0x11}));

  r.settings.noInitBeforeLoad = 1;
  r.put(0x180, {0x22});
  ASSERT_EQ(r.load(srec(1, 0x0100, {0x33}), 0x100, 0x200), 0);
  EXPECT_EQ(r.get(0x180, 1), Bytes{0x22});

  // Nothing inside the device: the load succeeds and says so.
  write_text(r.dir.file("far.s28"), srec(2, 0x080000, {1, 2, 3}));
  ASSERT_EQ(r.files.file_load_save(0, 0x1000, r.dir.file("far.s28"), "rb", true), 0);
  ASSERT_EQ(r.ui.messages.size(), 1u);
  EXPECT_EQ(r.ui.messages[0].text, r.dir.file("far.s28") + ": no data inside the device");
}

TEST(SrecLoad, LayoutCountsAndEnds) {
  const std::string data = srec(1, 0x0000, {1, 2}) + srec(1, 0x0002, {3});
  std::string lower = srec(1, 0x0003, {0xAB});
  for (char& c : lower) c = static_cast<char>(c == 'S' ? c : std::tolower(static_cast<unsigned char>(c)));
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no end record", data},
      {"LF line ends, blank lines and spaces", "\n  \t" + lf(srec(1, 0, {1, 2})) + "\n\n" + lf(srec(1, 2, {3}))},
      {"lower-case digits", data + lower},
      {"S5 count", data + srec(5, 2, {}) + srec(9, 0, {})},
      {"S6 count", data + srec(6, 2, {}) + srec(9, 0, {})},
      {"S8 end, then anything", data + srec(8, 0, {}) + "garbage" + srec(1, 0x10, {9})},
      {"S7 end", data + srec(7, 0x1234, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SrecRig r;
    ASSERT_EQ(r.select(0x100, 8, 0xFF), 0);
    EXPECT_EQ(r.load(c.text, 0, 0x100), 0);
    EXPECT_EQ(r.get(0, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.get(0x10, 1), Bytes{0xFF});
    EXPECT_TRUE(r.errors.codes.empty());
  }
}

// A file cut before its end record (or before its count as well) still
// loads, with a note that it may be cut short.
TEST(SrecLoad, AFileWithoutItsEndRecordLoadsWithANote) {
  const std::string data = srec(0, 0, {'H'}) + srec(1, 0x10, {1, 2}) + srec(1, 0x12, {3});
  const std::string cut = "in.s19: no end record; the file may be cut short";
  const std::pair<std::string, std::string> cases[] = {
      {data + srec(5, 2, {}) + srec(9, 0, {}), ""},
      {data + srec(5, 2, {}), cut},
      {data, cut},
      {srec(0, 0, {'H'}) + srec(2, 0x10, {1, 2, 3}) + srec(8, 0, {}), ""},
  };
  for (const auto& [text, note] : cases) {
    SCOPED_TRACE(text);
    SrecRig r;
    ASSERT_EQ(r.select(0x100, 8, 0x00), 0);
    write_text(r.dir.file("in.s19"), text);
    ASSERT_EQ(r.files.file_load_save(0, 0x100, r.dir.file("in.s19"), "rb", true, false), 0);
    EXPECT_EQ(r.get(0x10, 3), (Bytes{1, 2, 3}));
    EXPECT_EQ(r.files.last_load_note(), note.empty() ? "" : r.dir.file(note));
  }
}

TEST(SrecLoad, BadRecordsStopWithFormatError) {
  const std::string good = srec(0, 0, {}) + srec(1, 0x0000, {1, 2, 3, 4});
  std::string bad_sum = srec(1, 0x0010, {5, 6});
  bad_sum[bad_sum.size() - 3] ^= 1;
  std::string not_hex = srec(1, 0x0010, {5, 6});
  not_hex[9] = 'G';  // a data digit
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"bad checksum", good + bad_sum + srec(1, 0x20, {9})},
      {"bad checksum of the header", srec(0, 0, {'H'}).replace(8, 1, "F") + good},
      {"bad checksum of the end record", good + srec(9, 0, {}).replace(8, 1, "0")},
      {"a digit that is no hex digit", good + not_hex},
      {"cut short", good + srec(1, 0x0010, {5, 6}).substr(0, 11)},
      {"count shorter than the address", good + "S1011234B8\r\n"},
      {"S4 is no record type", good + srec(4, 0x0010, {5})},
      {"type that is no digit", good + "SX03001000EC\r\n"},
      {"count of data records wrong", good + srec(5, 2, {})},
      {"an Intel HEX line among S-records", good + ":0100100005EA\r\n"},
      {"no record start within 64 KB", good + std::string(70000, ' ') + srec(1, 0x10, {5})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SrecRig r;
    ASSERT_EQ(r.select(0x100, 8, 0x00), 0);
    r.put(0x10, {7, 7});
    EXPECT_EQ(r.load(c.text, 0, 0x100), -1);
    EXPECT_EQ(r.errors.codes, std::vector<int>{5});
    EXPECT_EQ(r.get(0x10, 2), (Bytes{0, 0}));
    if (c.text.rfind(good, 0) == 0) {
      EXPECT_EQ(r.get(0, 4), (Bytes{1, 2, 3, 4}));  // stored before the fault
    }
  }
}

// The header names the device; the data records are as wide as the highest
// address needs, or as the caller asks; blank chunks leave gaps.
TEST(SrecSave, RecordsByTheHighestAddress) {
  SrecRig r;
  ASSERT_EQ(r.select(0x40000), 0);
  r.dev.dev_name = "27C020";
  const std::string header = srec(0, 0, {'2', '7', 'C', '0', '2', '0'});
  r.put(0, {1, 2, 3, 4, 5, 6, 7, 8});
  r.put(0x20010, {0xDE, 0xAD});
  Bytes high(16, 0xFF);
  high[0] = 0xDE;
  high[1] = 0xAD;
  struct Case {
    int32_t start, end;
    int address_bytes;
    std::string want;
  } cases[] = {
      {0, 8, 2, header + srec(1, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + srec(5, 1, {}) + srec(9, 0, {})},
      {0, 8, 4, header + srec(3, 0, {1, 2, 3, 4, 5, 6, 7, 8}) + srec(5, 1, {}) + srec(7, 0, {})},
      {0x20000, 0x20020, 2, header + srec(2, 0x20010, high) + srec(5, 1, {}) + srec(8, 0x20000, {})},
      {0x100, 0x200, 2, header + srec(5, 0, {}) + srec(9, 0x100, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    ASSERT_EQ(r.files.save_srec_file(c.start, c.end, r.dir.file("out.srec"), c.address_bytes), 0);
    EXPECT_EQ(read_text(r.dir.file("out.srec")), c.want);
  }
  // An existing file is replaced only when the user agrees.
  const std::size_t asked = r.ui.questions.size();
  r.ui.answerYes = false;
  EXPECT_EQ(r.files.save_srec_file(0, 8, r.dir.file("out.srec")), -1);
  EXPECT_EQ(r.ui.questions.size(), asked + 1);
  EXPECT_EQ(read_text(r.dir.file("out.srec")), cases[3].want);
  EXPECT_TRUE(r.errors.codes.empty());
}

// A PIC image saved as S-records keeps its ID locations, configuration word
// and data EEPROM at their HEX addresses and loads back whole.
TEST(SrecSave, PicAreasRoundTrip) {
  SrecRig r;
  ASSERT_EQ(r.select(2056, 14, 0xFF, kPic), 0);
  r.dev.dev_name = "PIC16F84";
  r.dev.id_address = 0x4000;
  r.dev.config_address = 0x400E;
  r.dev.config_size = 2;
  r.dev.aux_size = 128;
  const Bytes program = testing::random_bytes(2056, 31);
  r.put(0, program);
  for (int i = 0; i < 128; ++i) r.dev.aux_image[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 3);
  r.dev.config_image[0] = 0xF1;
  r.dev.config_image[1] = 0x3F;
  ASSERT_EQ(r.files.save_srec_file(0, 2056, r.dir.file("p.s19")), 0);
  const std::string text = read_text(r.dir.file("p.s19"));
  EXPECT_NE(text.find(srec(1, 0x400E, {0xF1, 0x3F})), std::string::npos);
  EXPECT_NE(text.find("S1134200"), std::string::npos);

  const Bytes saved = r.get(0, 2056);
  const auto aux = r.dev.aux_image;
  r.store.buf_fill(0, 2056, 0, 0);
  r.dev.aux_image.fill(0);
  r.dev.config_image.fill(0);
  ASSERT_EQ(r.files.load_save_range(0, 2056, r.dir.file("p.s19"), "rb", true), 0);
  EXPECT_EQ(r.get(0, 2056), saved);
  EXPECT_EQ(r.dev.aux_image, aux);
  EXPECT_EQ(r.dev.config_image[0], 0xF1);
  EXPECT_EQ(r.dev.config_image[1], 0x3F);
  EXPECT_TRUE(r.errors.codes.empty());
}

}  // namespace
}  // namespace rz
