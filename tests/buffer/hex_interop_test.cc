// Intel HEX files exchanged with srecord's srec_cat, a widely used
// independent implementation.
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
using testing::write_file;

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(HexInterop, ImagesWithGapsBothWays) {
  ASSERT_TRUE(run("command -v srec_cat")) << "srec_cat (package srecord) is needed";
  for (uint32_t size : {32u * 1024, 1024u * 1024}) {
    SCOPED_TRACE(size);
    testing::StoreRig r;
    RecordingUi ui;
    ImageFiles files(r.store, r.dev, r.settings, ui, r.errors, kBufferTextsEn);
    ASSERT_EQ(r.select(size, 8, 0x00), 0);
    EXPECT_EQ(r.store.swapOpen(), size > 800 * 1024);

    const std::string in_bin = r.dir.file("in.bin"), in_hex = r.dir.file("in.hex");
    const std::string ref_bin = r.dir.file("ref.bin"), out_bin = r.dir.file("out.bin");
    const std::string out_hex = r.dir.file("out.hex"), back_bin = r.dir.file("back.bin");
    write_file(in_bin, random_bytes(size, size));
    const std::string sz = std::to_string(size);
    // Gaps: a short one, one across a 64 KB boundary (1 MB case) and the tail.
    const std::string gaps = " -exclude 0x100 0x123 -exclude " + std::to_string(size / 2 - 700) + " " +
                             std::to_string(size / 2 + 300) + " -exclude " + std::to_string(size - 50) + " " + sz;
    ASSERT_TRUE(run("srec_cat " + in_bin + " -binary" + gaps + " -o " + in_hex + " -intel"));
    ASSERT_TRUE(run("srec_cat " + in_hex + " -intel -fill 0xFF 0 " + sz + " -o " + ref_bin + " -binary"));

    // Loaded with the range made blank first, saved as binary: srec_cat's image.
    r.dev.blank_value = 0xFF;
    ASSERT_EQ(files.load_save_range(0, static_cast<int32_t>(size), in_hex, "rb", true), 0);
    ASSERT_EQ(files.load_save_range(0, static_cast<int32_t>(size), out_bin, "wb", false), 0);
    const auto ref = read_file(ref_bin);
    ASSERT_EQ(ref.size(), size);
    EXPECT_TRUE(read_file(out_bin) == ref);

    // Saved as HEX, read back by srec_cat: the buffer.
    ASSERT_EQ(files.load_save_range(0, static_cast<int32_t>(size), out_hex, "wb", true), 0);
    ASSERT_TRUE(run("srec_cat " + out_hex + " -intel -fill 0xFF 0 " + sz + " -o " + back_bin + " -binary"));
    EXPECT_TRUE(read_file(back_bin) == ref);
    EXPECT_TRUE(r.errors.codes.empty());
    EXPECT_TRUE(ui.messages.empty());
  }
}

}  // namespace
}  // namespace rz
