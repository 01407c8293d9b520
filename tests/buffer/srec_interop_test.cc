// Motorola S-record files exchanged with srecord's srec_cat, an independent
// implementation: its S19, S28 and S37 files with gaps load exactly, its
// reading of ours gives the buffer, and a file it refuses we refuse too.
#include <gtest/gtest.h>

#include <cstdlib>

#include "buffer/image_files.h"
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

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

struct Case {
  uint32_t size;
  int address_bytes;       // srec_cat's -address-length and ours
  const char* first_data;  // the data records' type in both files
};

TEST(SrecInterop, ImagesWithGapsBothWays) {
  ASSERT_TRUE(run("command -v srec_cat")) << "srec_cat (package srecord) is needed";
  const Case cases[] = {{32 * 1024, 2, "S1"}, {32 * 1024, 3, "S2"}, {1024 * 1024, 3, "S2"}, {1024 * 1024, 4, "S3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, " + c.first_data);
    testing::StoreRig r;
    RecordingUi ui;
    ImageFiles files(r.store, r.dev, r.settings, ui, r.errors, kBufferTextsEn);
    ASSERT_EQ(r.select(c.size, 8, 0xFF), 0);
    r.dev.dev_name = "TEST";

    const std::string in_bin = r.dir.file("in.bin"), in_srec = r.dir.file("in.srec");
    const std::string ref_bin = r.dir.file("ref.bin"), out_bin = r.dir.file("out.bin");
    const std::string out_srec = r.dir.file("out.srec"), back_bin = r.dir.file("back.bin");
    const std::string warnings = r.dir.file("warnings");
    write_file(in_bin, random_bytes(c.size, c.size + static_cast<uint32_t>(c.address_bytes)));
    const std::string sz = std::to_string(c.size);
    const std::string width = " -address-length=" + std::to_string(c.address_bytes);
    // Gaps: a short one, one across a 64 KB boundary (1 MB case) and the tail.
    const std::string gaps = " -exclude 0x100 0x123 -exclude " + std::to_string(c.size / 2 - 700) + " " +
                             std::to_string(c.size / 2 + 300) + " -exclude " + std::to_string(c.size - 50) + " " + sz;
    ASSERT_TRUE(run("srec_cat " + in_bin + " -binary" + gaps + " -o " + in_srec + " -motorola" + width));
    ASSERT_NE(read_text(in_srec).find(std::string("\n") + c.first_data), std::string::npos);
    ASSERT_TRUE(run("srec_cat " + in_srec + " -motorola -fill 0xFF 0 " + sz + " -o " + ref_bin + " -binary"));
    const auto ref = read_file(ref_bin);
    ASSERT_EQ(ref.size(), c.size);

    // Loaded with the range made blank first, saved as binary: srec_cat's image.
    ASSERT_EQ(files.load_save_range(0, static_cast<int32_t>(c.size), in_srec, "rb", true), 0);
    ASSERT_EQ(files.load_save_range(0, static_cast<int32_t>(c.size), out_bin, "wb", false), 0);
    EXPECT_TRUE(read_file(out_bin) == ref);

    // Saved as S-records, read back by srec_cat, which checks every checksum
    // and the record count, without a warning: the buffer.
    ASSERT_EQ(files.save_srec_file(0, static_cast<int32_t>(c.size), out_srec, c.address_bytes), 0);
    EXPECT_NE(read_text(out_srec).find(std::string("\n") + c.first_data), std::string::npos);
    ASSERT_TRUE(
        run("srec_cat " + out_srec + " -motorola -fill 0xFF 0 " + sz + " -o " + back_bin + " -binary 2>" + warnings));
    EXPECT_EQ(read_text(warnings), "");
    EXPECT_TRUE(read_file(back_bin) == ref);
    EXPECT_TRUE(r.errors.codes.empty());
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST(SrecInterop, FilesWithABadChecksumAreRefusedByBoth) {
  ASSERT_TRUE(run("command -v srec_cat")) << "srec_cat (package srecord) is needed";
  testing::StoreRig r;
  RecordingUi ui;
  ImageFiles files(r.store, r.dev, r.settings, ui, r.errors, kBufferTextsEn);
  ASSERT_EQ(r.select(0x1000, 8, 0xFF), 0);
  const std::string in_bin = r.dir.file("in.bin"), good = r.dir.file("good.s19"), bad = r.dir.file("bad.s19");
  write_file(in_bin, random_bytes(0x1000, 5));
  ASSERT_TRUE(run("srec_cat " + in_bin + " -binary -o " + good + " -motorola"));
  // The checksum of a data record in the middle of the file, one off.
  std::string text = read_text(good);
  std::size_t line_end = text.find('\n', text.size() / 2);
  ASSERT_NE(line_end, std::string::npos);
  if (text[line_end - 1] == '\r') --line_end;
  char& digit = text[line_end - 1];
  digit = digit == '0' ? '1' : '0';
  write_text(bad, text);
  ASSERT_FALSE(run("srec_cat " + bad + " -motorola -o " + r.dir.file("x.bin") + " -binary"));

  EXPECT_EQ(files.load_save_range(0, 0x1000, good, "rb", true), 0);
  EXPECT_TRUE(r.errors.codes.empty());
  EXPECT_EQ(files.load_save_range(0, 0x1000, bad, "rb", true), -1);
  EXPECT_EQ(r.errors.codes, std::vector<int>{5});
}

}  // namespace
}  // namespace rz
