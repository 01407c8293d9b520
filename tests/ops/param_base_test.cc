#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "buffer/buffer_fixture.h"
#include "buffer/file_stream.h"
#include "ops/parameters.h"
#include "ports/ui_port.h"
#include "testing/recording_ui.h"
#include "texts/params_texts.h"

namespace rz {
namespace {

std::string header() { return std::string(kParamFileHeader, sizeof kParamFileHeader); }

// One file record, built field by field so that a test can break any of them.
std::string record(const std::string& name, int set, int lines, int values, int voltages, int n,
                   std::vector<uint8_t> bytes) {
  std::string r(10, '\0');
  r.replace(0, std::min<size_t>(name.size(), 10), name.substr(0, 10));
  for (int v : {set, lines, values, voltages}) {
    r += static_cast<char>(v & 0xFF);
    r += static_cast<char>(v >> 8);
  }
  r += static_cast<char>(n);
  bytes.resize(static_cast<size_t>(n + 3 * voltages));
  r.append(bytes.begin(), bytes.end());
  return r;
}

// The record the program itself writes for a table of a given set.
std::string recordFor(const std::string& name, int set, std::vector<uint8_t> bytes) {
  const ParamSet& s = param_sets()[set];
  return record(name, set, s.lines, s.valueCount(), s.voltageCount(), 17, std::move(bytes));
}

class ParamBaseTest : public ::testing::Test {
 protected:
  int load(const std::string& bytes, bool interactive = true) {
    std::istringstream in(bytes);
    return store.param_base_load(in, interactive);
  }
  ParamTable& table(const char* name) { return store.table(store.index_of(name)); }

  RecordingUi ui;
  ParamStore store{kParamsTextsEn, ui};
};

TEST_F(ParamBaseTest, SavedFileLayout) {
  std::ostringstream out;
  ASSERT_TRUE(store.param_base_save(out));
  const std::string file = out.str();
  size_t expected = sizeof kParamFileHeader;
  for (const ParamTable& t : default_param_tables()) expected += 10 + 9 + 17 + 3 * param_sets()[t.set].voltageCount();
  EXPECT_EQ(file.size(), expected);
  EXPECT_EQ(file.substr(0, 20), header());

  const ParamTable& re3 = table("155RE3");  // first table: set 0 with voltage triples
  std::vector<uint8_t> bytes(re3.values.begin(), re3.values.end());
  for (const auto& tr : re3.voltages) bytes.insert(bytes.end(), tr.begin(), tr.end());
  EXPECT_EQ(file.substr(20, 45), recordFor("155RE3", 0, bytes));
  EXPECT_EQ(file.substr(20, 19), std::string("155RE3\0\0\0\0\0\0\x09\0\x06\0\x03\0\x11", 19));
  // A name of ten or more characters fills the field without a terminator.
  EXPECT_NE(file.find(std::string("MX28F1000P\x04\0", 12)), std::string::npos);
}

TEST_F(ParamBaseTest, RoundTripGivesBackEveryTable) {
  // Change every value line and triple within its limits, so that each table
  // differs from its defaults and from its neighbours.
  for (int i = 0; i < store.size(); ++i) {
    ParamTable& t = store.table(i);
    for (int line = 0; line < param_line_count(t); ++line) step_param_line(t, line, (i + line) % 2 ? 1 : -1);
  }
  std::stringstream file;
  ASSERT_TRUE(store.param_base_save(file));

  RecordingUi ui2;
  ParamStore loaded{kParamsTextsEn, ui2};
  EXPECT_EQ(loaded.param_base_load(file, true), 0);
  EXPECT_TRUE(ui2.messages.empty());
  int changed = 0;
  for (int i = 0; i < store.size(); ++i) {
    SCOPED_TRACE(store.table(i).name);
    EXPECT_EQ(loaded.table(i).values, store.table(i).values);
    EXPECT_EQ(loaded.table(i).voltages, store.table(i).voltages);
    changed += loaded.table(i).values != default_param_tables()[i].values;
  }
  EXPECT_EQ(changed, store.size());
}

TEST_F(ParamBaseTest, LongNamesSharingTheirFirstTenCharacters) {
  // Edit only the second table of each pair: the first keeps its defaults.
  for (const char* name : {"ATmega603L(S)", "MX28F1000PPC", "EPM7064LC84"}) table(name).values[0] ^= 1;
  std::stringstream file;
  store.param_base_save(file);
  ParamStore loaded{kParamsTextsEn, ui};
  ASSERT_EQ(loaded.param_base_load(file, false), 0);
  for (const char* name :
       {"ATmega603L", "ATmega603L(S)", "MX28F1000PL", "MX28F1000PPC", "EPM7064LC44", "EPM7064LC84", "ATmega103 (S)"}) {
    EXPECT_EQ(loaded.table(loaded.index_of(name)).values, table(name).values) << name;
  }
  EXPECT_NE(loaded.table(loaded.index_of("ATmega603L")).values, table("ATmega603L(S)").values);

  // A single ten-byte record goes to the first table with that prefix.
  ParamStore single{kParamsTextsEn, ui};
  std::istringstream in(header() + recordFor("ATmega603L", 4, {0x80, 40, 40, 40, 1, 1, 1}));
  ASSERT_EQ(single.param_base_load(in, false), 0);
  EXPECT_EQ(single.table(single.index_of("ATmega603L")).values[0], 0x80);
  EXPECT_EQ(single.table(single.index_of("ATmega603L(S)")).values,
            default_param_tables()[store.index_of("ATmega603L(S)")].values);
}

TEST_F(ParamBaseTest, WrongHeaderIsRefused) {
  const ParamTable before = table("27C256");
  const std::string body = recordFor("27C256", 2, {0x90, 40, 40, 40, 1, 1, 1, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9});
  std::string wrong = header();
  wrong[18] = '1';  // "Parameter Base v1.1"
  EXPECT_EQ(load(wrong + body), 2);
  EXPECT_EQ(load(header().substr(0, 19) + "X" + body), 2);  // terminator missing
  EXPECT_EQ(load(""), 2);
  EXPECT_EQ(load(header().substr(0, 12)), 2);
  ASSERT_EQ(ui.messages.size(), 4u);
  EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
  EXPECT_EQ(ui.messages[0].text, "Bad version of parameter file");
  EXPECT_EQ(load(wrong + body, false), 2);
  EXPECT_EQ(ui.messages.size(), 4u);  // silent at start-up
  EXPECT_EQ(table("27C256").values, before.values);
}

TEST_F(ParamBaseTest, RecordsThatDoNotFitAreSkipped) {
  const std::vector<uint8_t> good{0x90, 40, 40, 40, 1, 1, 1, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  std::vector<uint8_t> badAlgorithm = good;
  badAlgorithm[7] = 3;
  const std::string file = header() + recordFor("NOSUCHCHIP", 2, good) +  // unknown name
                           recordFor("27c256", 2, good) +                 // case differs
                           recordFor("2716", 3, good) +                   // set differs
                           record("2764", 2, 10, 17, 0, 17, good) +       // line count differs
                           record("27128", 2, 11, 11, 0, 17, good) +      // value count differs
                           record("27256", 2, 11, 17, 0, 10, good) +      // too few value bytes
                           recordFor("27512", 2, badAlgorithm) +          // value outside its limits
                           recordFor("27C256", 2, good);                  // still read after all that
  EXPECT_EQ(load(file), 0);
  for (const char* name : {"2716", "2764", "27128", "27256", "27512"})
    EXPECT_EQ(table(name).values, default_param_tables()[store.index_of(name)].values) << name;
  EXPECT_EQ(std::vector<uint8_t>(table("27C256").values.begin(), table("27C256").values.end()), good);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(ParamBaseTest, RecordsMayCarryMoreValueBytes) {
  // n = 26 without voltages: the values come from the first 17 bytes.
  std::vector<uint8_t> bytes(26, 0xAA);
  bytes[0] = 60;
  bytes[16] = 7;
  EXPECT_EQ(load(header() + record("62256", 10, 1, 1, 0, 26, bytes) + recordFor("DS1230", 10, {61})), 0);
  EXPECT_EQ(table("62256").values[0], 60);
  EXPECT_EQ(table("62256").values[16], 7);
  EXPECT_EQ(table("DS1230").values[0], 61);
  // 18 + 3 x 3 bytes is more than a record may hold: loading stops there.
  EXPECT_EQ(load(header() + record("155RE3", 0, 9, 6, 3, 18, {}) + recordFor("27C256", 2, {0x90})), 0);
  EXPECT_EQ(table("155RE3").values, default_param_tables()[0].values);
  EXPECT_EQ(table("27C256").values[0], 0x84);
  // A huge voltage count from a corrupt file stops loading too.
  EXPECT_EQ(load(header() + record("62256", 10, 1, 1, 0xFFFF, 0, {}) + recordFor("DS1230", 10, {62})), 0);
  EXPECT_EQ(table("DS1230").values[0], 61);
}

TEST_F(ParamBaseTest, ShortFiles) {
  const std::string first = recordFor("62256", 10, {60});
  const std::string second = recordFor("DS1230", 10, {61});
  // A record cut short is a read error and is not applied; what came before stays.
  EXPECT_EQ(load(header() + first + second.substr(0, second.size() - 5)), 1);
  EXPECT_EQ(table("62256").values[0], 60);
  EXPECT_EQ(table("DS1230").values[0], 58);
  EXPECT_EQ(load(header() + recordFor("DS1230", 10, {62}).substr(0, 14)), 1);
  EXPECT_EQ(table("DS1230").values[0], 58);
  // Fewer than ten bytes after the last record end the file.
  EXPECT_EQ(load(header() + second + "DS12"), 0);
  EXPECT_EQ(table("DS1230").values[0], 61);
  EXPECT_EQ(load(header()), 0);
}

// A stream whose device fails after some bytes.
class FailingBuf : public std::streambuf {
 public:
  FailingBuf(std::string data, size_t failAt) : data_(std::move(data)), failAt_(failAt) {}

 protected:
  int_type underflow() override {
    if (pos_ >= failAt_) throw std::ios_base::failure("device error");
    if (pos_ >= data_.size()) return traits_type::eof();
    return traits_type::to_int_type(data_[pos_]);
  }
  int_type uflow() override {
    const int_type c = underflow();
    if (c != traits_type::eof()) ++pos_;
    return c;
  }

 private:
  std::string data_;
  size_t failAt_;
  size_t pos_ = 0;
};

TEST_F(ParamBaseTest, DeviceErrorIsAReadError) {
  const std::string file = header() + recordFor("62256", 10, {60}) + recordFor("DS1230", 10, {61});
  FailingBuf buf(file, 20 + 36 + 4);  // inside the name of the second record
  std::istream in(&buf);
  EXPECT_EQ(store.param_base_load(in, true), 1);
  EXPECT_EQ(table("62256").values[0], 60);
  EXPECT_EQ(table("DS1230").values[0], 58);
}

// The file is read record by record, never whole, and no further than the
// bound: an endless or corrupt file cannot make the program read on.
TEST_F(ParamBaseTest, ReadingStopsAfterTheRecordBound) {
  std::string file = header();
  for (int i = 0; i + 1 < kParamFileMaxRecords; ++i) file += recordFor("NOSUCHCHIP", 10, {60});
  const std::string last = recordFor("DS1230", 10, {61});
  EXPECT_EQ(load(file + last), 0);
  EXPECT_EQ(table("DS1230").values[0], 61);  // the last record within the bound
  EXPECT_EQ(load(file + recordFor("NOSUCHCHIP", 10, {60}) + recordFor("DS1230", 10, {62})), 0);
  EXPECT_EQ(table("DS1230").values[0], 61);  // one behind it is not read
}

TEST_F(ParamBaseTest, LoadsThroughAFileStream) {
  ScratchDirectory dir;
  const std::string path = dir.file("rezoz.par");
  testing::write_text(path, header() + recordFor("DS1230", 10, {63}));
  FileStream f = FileStream::open(path, "rb");
  ASSERT_TRUE(f);
  FileStreamBuf buf(f);
  std::istream in(&buf);
  EXPECT_EQ(store.param_base_load(in, true), 0);
  EXPECT_EQ(table("DS1230").values[0], 63);
}

TEST_F(ParamBaseTest, SaveReportsAFailedStream) {
  std::ostringstream out;
  out.setstate(std::ios::badbit);
  EXPECT_FALSE(store.param_base_save(out));
}

}  // namespace
}  // namespace rz
