// Writes the seed corpus of every fuzz target: a few small valid inputs, made
// with the program's own writers where it has them, and the edge cases around
// them. The output is committed; run it again after a change of an input
// layout:   build-fuzz/fuzz/fuzz_corpus_writer fuzz/corpus
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buffer/file_stream.h"
#include "buffer/help_database.h"
#include "core/configuration.h"
#include "core/settings.h"
#include "image_rig.h"
#include "link/link.h"
#include "logic_rig.h"
#include "ops/parameters.h"
#include "parameter_block.h"
#include "program_keys.h"
#include "sim/chip_model.h"
#include "sim/programmer_sim.h"
#include "sim/sim_port.h"
#include "testing/fake_clock.h"
#include "testing/recording_ui.h"
#include "texts/link_texts.h"
#include "texts/params_texts.h"

namespace {

namespace fsys = std::filesystem;
using Bytes = std::string;

// One target's folder of the corpus.
class Seeds {
 public:
  // Makes the target's folder together with its missing parents, so an empty corpus directory will
  // do. Files already in the folder stay, which means that a seed renamed here leaves its old file
  // behind.
  Seeds(const fsys::path& root, const char* target) : dir_(root / target) { fsys::create_directories(dir_); }
  // The content goes out in binary mode, so NULs, Ctrl-Z and CR LF pairs reach the file unchanged.
  // A file of the same name is replaced: names must differ within one target.
  void put(const std::string& name, const Bytes& content) const {
    std::ofstream(dir_ / name, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
  }

 private:
  fsys::path dir_;
};

// Takes ints so that a list may mix flags, characters and values up to 0xFF without a cast at each
// call. Only the low 8 bits of a value are kept, so wider numbers have to be split by the caller.
Bytes bytes(std::initializer_list<int> list) {
  Bytes b;
  for (int v : list) b.push_back(static_cast<char>(v));
  return b;
}

// ---------------------------------------------------------------- images

// The steering bytes of image_rig.h for the named device.
Bytes image_head(const char* device, uint8_t flags = 0, uint8_t fail_before_end = 0, uint16_t from = 0,
                 uint16_t to = 0xFFFF) {
  // The device is stored as its position in loadable_devices(), not by name. If that list changes
  // its order or gains a row in the middle, the committed seeds point at other devices until the
  // corpus is written again.
  const auto rows = rz::fuzz::loadable_devices();
  size_t index = 0;
  while (index < rows.size() && std::strcmp(rows[index]->name, device) != 0) ++index;
  // A name missing from the list ends the run at once; going on would store an index one past the
  // last row.
  if (index == rows.size()) {
    std::fprintf(stderr, "no loadable device %s\n", device);
    std::exit(1);
  }
  // Eight bytes, with each 16-bit value low byte first. Row 300, for example, becomes 2C 01, and
  // the default range of 0 to 0xFFFF becomes 00 00 FF FF.
  return bytes({flags, fail_before_end, static_cast<int>(index & 0xFF), static_cast<int>(index >> 8), from & 0xFF,
                from >> 8, to & 0xFF, to >> 8});
}

// Builds one Intel HEX line. The checksum covers the count, both address bytes, the type and the
// data: for address 0 and data 12 34 56 AB the sum is 0x14B, the low byte 4B gives B5, and the
// line reads :04000000123456ABB5.
std::string hex_record(int type, int address, std::initializer_list<int> data) {
  char buf[8];
  // Address and type are added here and the data in the loop below, so each byte of the record
  // enters the sum once. The address goes in as two separate bytes, not as one 16-bit number.
  unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8 & 0xFF) + (address & 0xFF) + type;
  std::string s = ":";
  std::snprintf(buf, sizeof buf, "%02X%04X", static_cast<unsigned>(data.size()), address & 0xFFFF);
  s += buf;
  std::snprintf(buf, sizeof buf, "%02X", type);
  s += buf;
  for (int b : data) {
    std::snprintf(buf, sizeof buf, "%02X", b & 0xFF);
    s += buf;
    sum += static_cast<unsigned>(b);
  }
  // The outer mask matters when the low byte of the sum is 0: 0x100 - 0 would print as three
  // digits, while a record without data at address 0 needs the checksum 00.
  std::snprintf(buf, sizeof buf, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return s + buf + "\r\n";
}

// Selects the writer saved_image calls; Binary and Hex share one, told apart by its last argument.
enum class Form { Binary, Hex, Srec };

// An image of the device as the program saves it, with every byte set.
std::string saved_image(const char* device, Form form) {
  // The program's writers need a stream, so the image goes through a temporary file which is read
  // back as a string. The result has no steering bytes: the caller puts an image_head for the same
  // device before it.
  rz::fuzz::ImageRig rig;
  const Bytes head = image_head(device);
  // Skips the flags and the read-failure distance and hands over just the two row bytes, so the
  // from and to words of the head play no part in the setup.
  rz::fuzz::Steering steer(reinterpret_cast<const uint8_t*>(head.data()) + 2, 2);  // the row
  rig.set_up(steer, 0);
  for (auto& b : rig.dev.aux_image) b = 0x5A;
  // mkstemp replaces the X's in place, which is why this is a writable array and not a pointer to
  // a literal. The same array then names the file for reading back and for removal.
  char path[] = "/tmp/rezoz-corpus-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::exit(1);
  rz::FileStream f(fdopen(fd, "wb"));
  if (form == Form::Srec) {
    rig.files.image_save_srec(rig.start, rig.end, f);
  } else {
    rig.files.image_save(rig.start, rig.end, f, form == Form::Hex);
  }
  // Has to come before the file is read back: bytes still held in the stream's buffer would be
  // missing from the seed.
  f.close();
  std::ifstream back(path, std::ios::binary);
  std::stringstream s;
  s << back.rdbuf();
  std::remove(path);
  return s.str();
}

// Seeds for both image loaders, which take the same eight steering bytes. In the calls below flag
// 1 goes with the no_init seeds, 2 with a given range, 4 with a pipe and 8 with a read-failure
// distance.
void image_seeds(const fsys::path& root) {
  const Seeds hex(root, "hex_load"), bin(root, "binary_load");
  const std::string eof = ":00000001FF\r\n";
  // Eight bytes at 0x0100, shared by many seeds below. Among them are 0x00, 0x0F, 0x80 and 0xFF,
  // so digits 0 and F and values with the top bit set all occur.
  const std::string data = hex_record(0, 0x0100, {1, 2, 3, 4, 0x0F, 0xFF, 0, 0x80});
  hex.put("plain", image_head("27C256") + data + eof);
  std::string lf = hex_record(0, 0, {0x12, 0x34, 0x56, 0xAB});
  // Replaces the final CR LF by a bare LF. The line is now 20 characters long, :04000000123456ABB5
  // and the LF, and the offsets used further down count on that.
  lf.replace(lf.size() - 2, 2, "\n");
  hex.put("no_end_record_lf", image_head("27C256") + lf);
  std::string lower = lf;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The length is given explicitly for the NUL and CR, as a plain literal would end at the NUL.
  // The seed has a tab before the record and these two characters after it.
  hex.put("lower_case_nul_tab", image_head("27C256") + "\t" + lower + std::string("\0\r", 2) + eof);
  // The upper address word 0001 moves the data to 0x010100, in the upper half of this 128 KB
  // device.
  hex.put("extended_linear", image_head("27C010") + hex_record(4, 0, {0x00, 0x01}) + data + eof);
  // Read high byte first, the word 0100 puts the data at 0x01000100, far outside the device; read
  // low byte first, it is the same as in the seed before.
  hex.put("extended_swapped", image_head("27C010") + hex_record(4, 0, {0x01, 0x00}) + data + eof);
  // 0101 reads the same in both byte orders, so the data lies outside the device either way.
  hex.put("extended_beyond", image_head("27C010") + hex_record(4, 0, {0x01, 0x01}) + data + eof);
  // A segment of 0x1000 counts in units of 16 bytes, so it reaches 0x010100, the same place as the
  // extended_linear seed by the other record type.
  hex.put("segment", image_head("27C010") + hex_record(2, 0, {0x10, 0x00}) + data + eof);
  hex.put("outside_device", image_head("155RE3") + data + eof);
  hex.put("across_range", image_head("27C256", 2, 0, 0x0204, 0x0007) + data + eof);
  std::string bad = lf;
  // The last character is the LF, so this changes the final checksum digit, from 5 to 4. It is
  // still a hex digit, and the checksum is the only thing wrong with the line.
  bad[bad.size() - 2] ^= 1;
  hex.put("bad_checksum", image_head("27C256") + bad);
  // Fourteen characters are the nine up to the type and five data digits, so the file stops
  // halfway through the third data byte.
  hex.put("cut_short", image_head("27C256") + lf.substr(0, 14));
  std::string not_hex = lf;
  not_hex[9] = 'G';  // a data digit
  hex.put("not_hex", image_head("27C256") + not_hex);
  hex.put("other_types", image_head("27C256") + hex_record(3, 0, {0, 0, 0x12, 0x34}) +
                             hex_record(5, 0, {0, 0, 0x12, 0x34}) + data + eof);
  // The record without data is :0000000000, and the new count makes it :FF00000000. One byte
  // follows the type where 255 data bytes and a checksum are announced.
  std::string full = hex_record(0, 0, {});
  full.replace(1, 2, "FF");  // a record claiming 255 bytes, cut off
  hex.put("count_255", image_head("27C256") + full);
  // The last two bytes of the file are the CR LF of the end record, so a distance of 2 lets both
  // data records and the end record's digits through before the reads fail.
  hex.put("read_error", image_head("27C256", 8, 2) + data + data + eof);
  hex.put("pipe_no_init", image_head("556RT4", 1 | 4) + data + eof);
  // The on-chip program memory of this family starts at 0x2000, so the record's address is the
  // first one of the device, not an offset of 8 KB into it.
  hex.put("mcs196", image_head("87C196KB") + hex_record(0, 0x2000, {0x12, 0x34}) + eof);
  hex.put("pic14_saved", image_head("PIC16F84") + saved_image("PIC16F84", Form::Hex));
  hex.put("pic17_saved", image_head("PIC17C42") + saved_image("PIC17C42", Form::Hex));
  // The eight bytes run from 0x3FFC to 0x4003. HEX files for these parts use byte addresses, twice
  // the word address, so the ID words at 0x2000 start at 0x4000, and this one record has four
  // bytes on each side of that border.
  hex.put("pic_id_straddle", image_head("PIC16F84") + hex_record(0, 0x3FFC, {1, 2, 3, 4, 5, 6, 7, 8}) + eof);
  hex.put("pic_id_part",
          image_head("PIC16C84", 2, 0, 0, 0x1000) + hex_record(0, 0x4000, {1, 2, 3, 4, 5, 6, 7, 8}) + eof);

  bin.put("empty", image_head("27C256"));
  bin.put("short", image_head("27C256") + bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  // 32 bytes are this device's full size; the next seed has 8 more, so the pair covers a file that
  // just fits and one that runs over.
  bin.put("exact", image_head("155RE3") + Bytes(32, '\x42'));
  bin.put("longer", image_head("155RE3") + Bytes(40, '\x42'));
  // The device is 256 by 4 bits. A5 has bits set in both halves of the byte, and 300 bytes are 44
  // more than the device has cells.
  bin.put("nibbles", image_head("556RT4", 0) + Bytes(300, '\xA5'));
  bin.put("part_no_init", image_head("27C256", 1 | 2, 0, 0x4000, 0x0100) + Bytes(64, '\x11'));
  bin.put("pipe", image_head("27C256", 4) + Bytes(100, '\x22'));
  bin.put("read_error", image_head("27C256", 8, 4) + Bytes(100, '\x33'));
  bin.put("pipe_read_error", image_head("27C256", 4 | 8, 4) + Bytes(100, '\x33'));
  bin.put("pic_saved", image_head("PIC16F84") + saved_image("PIC16F84", Form::Binary));
  // A distance of 1 loses just the last byte of a file that is otherwise complete, so the failure
  // falls in the final part of the image and not in its bulk.
  bin.put("pic_tail_read_error", image_head("PIC16F84", 8, 1) + saved_image("PIC16F84", Form::Binary));
  bin.put("pic17_saved", image_head("PIC17C42") + saved_image("PIC17C42", Form::Binary));
  bin.put("mcs196", image_head("87C196KB") + Bytes(64, '\x44'));
}

// An S-record line: type digit, count, address of the type's width, data,
// ones' complement checksum.
std::string srec_record(int type, uint32_t address, std::initializer_list<int> data) {
  // The address has 3 bytes for types 2, 6 and 8, 4 bytes for 3 and 7, and 2 for the rest. Types 5
  // and 6 carry a record count in the place of the address.
  const int width = type == 2 || type == 6 || type == 8 ? 3 : type == 3 || type == 7 ? 4 : 2;
  // The count takes in the address, the data and the checksum byte, hence the 1. It is a field
  // like the others, so the loop below adds it to the sum as well.
  std::vector<int> fields{static_cast<int>(width + data.size() + 1)};
  // Address bytes go high byte first: 0x010100 in a type 2 record becomes 01 01 00.
  for (int i = width - 1; i >= 0; --i) fields.push_back(static_cast<int>(address >> (8 * i) & 0xFF));
  fields.insert(fields.end(), data.begin(), data.end());
  std::string s = "S" + std::to_string(type);
  unsigned sum = 0;
  char buf[4];
  for (int b : fields) {
    std::snprintf(buf, sizeof buf, "%02X", b & 0xFF);
    s += buf;
    sum += static_cast<unsigned>(b & 0xFF);
  }
  // Inverts the sum and keeps its low byte. The end record of type 9 with address 0 has the bytes
  // 03 00 00, the sum 3 and the checksum FC, which makes S9030000FC.
  std::snprintf(buf, sizeof buf, "%02X", ~sum & 0xFF);
  return s + buf + "\r\n";
}

void srec_seeds(const fsys::path& root) {
  const Seeds srec(root, "srec_load");
  const std::string header = srec_record(0, 0, {'H', 'D', 'R'});
  const std::string data = srec_record(1, 0x0100, {1, 2, 3, 4, 0x0F, 0xFF, 0, 0x80});
  // The type 5 record states that one data record came before it. This tail therefore fits only
  // seeds with a single data record, such as `data`.
  const std::string end = srec_record(5, 1, {}) + srec_record(9, 0, {});
  srec.put("s19", image_head("27C256") + header + data + end);
  // The address 0x010100 needs 24 bits, hence type 2 for the data and type 8 to end the file.
  srec.put("s28_high", image_head("27C010") + srec_record(2, 0x010100, {1, 2, 3, 4}) + srec_record(8, 0, {}));
  // The first record lies far outside the 128 KB device and the second at 0x10 inside it, so the
  // file goes on with good data after a bad address. The type 6 record counts both.
  srec.put("s37_beyond", image_head("27C010") + srec_record(3, 0x01000100, {1, 2}) +
                             srec_record(3, 0x00000010, {5, 6}) + srec_record(6, 2, {}) + srec_record(7, 0, {}));
  std::string lf = data;
  lf.replace(lf.size() - 2, 2, "\n");
  srec.put("no_end_lf", image_head("27C256") + lf);
  srec.put("across_range", image_head("27C256", 2, 0, 0x0204, 0x0007) + data + end);
  std::string bad = data;
  // Counted from the end, past CR and LF, this is the last checksum digit: 5B becomes 5C, still
  // valid hex but the wrong sum.
  bad[bad.size() - 3] ^= 1;
  srec.put("bad_checksum", image_head("27C256") + bad);
  // The file has one data record and its type 5 record claims two.
  srec.put("wrong_count", image_head("27C256") + data + srec_record(5, 2, {}));
  // Type 4 is a reserved type. The nine characters after it are S10B01000, a data record that
  // stops after the first digit of its first data byte.
  srec.put("s4_and_cut", image_head("27C256") + srec_record(4, 0, {1}) + data.substr(0, 9));
  srec.put("pic14_saved", image_head("PIC16F84") + saved_image("PIC16F84", Form::Srec));
  srec.put("pic17_saved", image_head("PIC17C42") + saved_image("PIC17C42", Form::Srec));
  srec.put("pipe_no_init", image_head("556RT4", 1 | 4) + data + end);
}

// ---------------------------------------------------------------- rezoz.cfg

// Sets a byte of an encoded file and mends the checksum.
Bytes config_with(const std::vector<std::pair<int, int>>& changes, const char* device = "27C256") {
  // Starts from default settings with a fixed directory, encodes them and then overwrites single
  // bytes by offset. This way a seed can hold values that the encoder would not be given by the
  // program, and the file still passes the checksum.
  rz::Settings s;
  s.tmpDirectory = "/tmp";
  auto b = rz::encodeConfiguration(s, device);
  for (auto [at, v] : changes) b[static_cast<size_t>(at)] = static_cast<uint8_t>(v);
  // The sum is taken after the changes. Bytes 79 and 80 are the checksum itself, so a change
  // listed for either of them is overwritten below.
  uint16_t sum = 0;
  for (size_t i = 0; i < 79; ++i) sum = static_cast<uint16_t>(sum + b[i]);
  // The stored word is the negated 16-bit sum, low byte first, so that sum and word add up to 0. A
  // sum of 0x1234 gives 0xEDCC, stored as CC ED.
  b[79] = static_cast<uint8_t>(-sum);
  // The cast to 16 bits comes before the shift: -sum is a negative int, and the high byte is to be
  // taken from its 16-bit form.
  b[80] = static_cast<uint8_t>(static_cast<uint16_t>(-sum) >> 8);
  return Bytes(b.begin(), b.end());
}

void config_seeds(const fsys::path& root) {
  const Seeds cfg(root, "config");
  cfg.put("defaults", bytes({0}) + config_with({}));
  // Bit 0 picks the Russian edition and bit 1 the unseekable stream, as config_fuzz.cc reads its
  // steering byte.
  cfg.put("defaults_ru_pipe", bytes({1 | 2}) + config_with({}));
  // Port 3, BIOS mode 1 and speed code 11 are each allowed alone, but not together: config_fuzz.cc
  // requires port 0 or 1 and speed code 7 whenever BIOS mode is on.
  cfg.put("com4_bios", bytes({0}) + config_with({{56, 3}, {58, 1}, {57, 11}}));
  // Several fields get values outside the ranges config_fuzz.cc checks after a load, for instance
  // a speed code of 9. The checksum is right, so it is not what decides the outcome.
  cfg.put("odd_values",
          bytes({0}) +
              config_with(
                  {{57, 9}, {59, 0xFE}, {60, 0xFF}, {65, 0xFF}, {66, 0xFF}, {67, 0xFF}, {68, 40}, {72, 1}, {78, 3}}));
  // Name and directory fields without their terminating zero.
  std::vector<std::pair<int, int>> full;
  // The name takes bytes 0 to 15 and the directory the 40 bytes from 16 to 55. Filled to the brim,
  // the directory leaves no room for a terminator, while a loaded one must be shorter than 40
  // characters.
  for (int i = 0; i < 56; ++i) full.emplace_back(i, i < 16 ? 'N' : 'd');
  cfg.put("unterminated", bytes({0}) + config_with(full));
  // Cuts off the high byte of the checksum, the smallest possible shortage.
  cfg.put("short", bytes({0}) + config_with({}).substr(0, 80));
  Bytes bad = config_with({});
  // Changed after the checksum was worked out, so the two no longer agree; config_fuzz.cc expects
  // code 6 or 3 for a refused file and all settings untouched.
  bad[70] ^= 1;
  cfg.put("bad_checksum", bytes({0}) + bad);
  cfg.put("longer", bytes({0}) + config_with({}) + "trailing");
}

// ---------------------------------------------------------------- rezoz.par

void param_seeds(const fsys::path& root) {
  // The seeds are cut from a base that a fresh ParamStore saves, so their records have the layout
  // the program itself writes.
  const Seeds par(root, "param_base");
  rz::RecordingUi ui;
  rz::ParamStore store(rz::kParamsTextsEn, ui);
  std::ostringstream out;
  store.param_base_save(out);
  const std::string file = out.str();
  // Takes the whole array by its size instead of stopping at a zero, so any zero byte in it stays
  // part of the header.
  const std::string header(rz::kParamFileHeader, sizeof rz::kParamFileHeader);
  // The records of the first tables, as the program writes them.
  size_t first = header.size(), cut = first;
  // Steps over three records to find where the third ends. Each has 19 fixed bytes, then as many
  // value bytes as byte 18 says and 3 bytes for each voltage counted in byte 16: with 20 values
  // and 2 voltages a record is 45 bytes long.
  for (int i = 0; i < 3; ++i) {
    // The counts go through uint8_t because char may be signed: a count of 0x80 or more would
    // otherwise turn negative and move `cut` backwards.
    const auto values = static_cast<uint8_t>(file[cut + 18]), voltages = static_cast<uint8_t>(file[cut + 16]);
    cut += 10 + 9 + values + 3 * voltages;
  }
  const std::string three = file.substr(first, cut - first);
  par.put("header_only", bytes({0}) + header);
  par.put("three_tables", bytes({0}) + header + three);
  par.put("whole_base", bytes({1}) + file);
  par.put("wrong_header", bytes({1}) + "Parameter Base v1.1" + '\0' + three);
  // Five bytes short, the file ends inside the third record, after two whole ones.
  par.put("cut_record", bytes({0}) + header + three.substr(0, three.size() - 5));
  std::string wild = three;
  wild[10 + 9] = '\xFF';  // the first value byte, beyond any limit
  par.put("value_beyond_limit", bytes({0}) + header + wild);
  wild = three;
  wild[18] = '\x7F';  // more bytes than a record may hold
  par.put("oversized_record", bytes({0}) + header + wild);
}

// ---------------------------------------------------------------- link

// A data frame as the programmer sends it: 0F 49, bytes (0F doubled), check.
Bytes data_frame(const Bytes& payload) {
  Bytes f = bytes({0x0F, rz::ANS_DATA});
  // 0x58 is 0x0F + 0x49, the two bytes already in the frame, so the check covers the head of the
  // frame as well as the payload.
  uint16_t sum = 0x58;
  for (char c : payload) {
    f.push_back(c);
    // 0x0F introduces a control pair on the line, so one that is data is sent twice. It counts
    // once in the sum, since the sum is over the payload and not over the bytes sent.
    if (static_cast<uint8_t>(c) == 0x0F) f.push_back(c);
    sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  }
  const auto check = static_cast<uint8_t>(-rz::foldSum(sum));
  f.push_back(static_cast<char>(check));
  // The check byte follows the same rule as the data: a single 0x0F here would look like the start
  // of a control pair.
  if (check == 0x0F) f.push_back(static_cast<char>(check));
  return f;
}

// Steering bytes of link_fuzz.cc.
Bytes link_head(int call, int count, int line = 0, int write_limit = 0, int peer = 15) {
  // The count is stored less one so that 1 to 256 fits a byte, 256 as 0xFF; a count of 0 would
  // come out as 256. The bytes do not follow the order of the parameters: the line byte is second.
  return bytes({call, line, count - 1, write_limit, peer});
}

// One answer of the peer, in pieces of at most 255 bytes.
Bytes answer(const Bytes& b) {
  // A piece shorter than 255 bytes ends the answer, and a full one says that more follows. 300
  // bytes become pieces of 255 and 45.
  Bytes out;
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(255, b.size() - at);
    out.push_back(static_cast<char>(n));
    out += b.substr(at, n);
    at += n;
    // An answer whose length is a multiple of 255 ends on a full piece, so an empty piece closes
    // it; without that the next answer would be joined to it. An empty answer needs nothing extra,
    // as the loop runs once and writes a single 0.
    if (n == 255 && at == b.size()) out.push_back('\0');
  } while (at < b.size());
  return out;
}

void link_seeds(const fsys::path& root) {
  const Seeds link(root, "link");
  const Bytes ack = bytes({0x0F, rz::ANS_ACK});
  // Holds 0x0F singly and as a pair, so the frame needs the doubling in both situations, and 0x49,
  // which is the data code when it follows a 0x0F but plain data here.
  const Bytes payload = bytes({0x01, 0x0F, 0x02, 0xFF, 0x00, 0x49, 0x0F, 0x0F});
  Bytes ident(40, '\0');
  // The number 0x1234, low byte first, is 4660 in decimal, the same as in the serial text at
  // offset 2. Each replacement is as long as what it replaces, so the block keeps its 40 bytes.
  ident.replace(0, 2, bytes({0x34, 0x12}));
  ident.replace(2, 9, "SN 004660");
  ident.replace(16, 14, "REZOZ fw 2.10a");
  Bytes block(256, '\0');
  // Each byte value occurs once, in order, so a lost or repeated byte shows up as a shift, and
  // 0x0F is doubled once in the frame.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i);
  link.put("wait_ack", link_head(0, 18) + answer(ack));
  link.put("wait_noise", link_head(0, 18) + answer(bytes({0x55, 0xAA, 0x0F, 0x0F, 0x0F, 0x4C})));
  link.put("data", link_head(1, 8) + answer(data_frame(payload)));
  link.put("data_bad_check", link_head(1, 8) + answer(data_frame(payload).substr(0, 12) + bytes({0x00})));
  link.put("data_overload", link_head(1, 8) + answer(bytes({0x0F, 0x49, 0x01, 0x0F, 0x4F})));
  // Each answer() is one turn of the peer. What it sends together, such as an acknowledge with the
  // data frame right behind it, has to be joined inside one call.
  link.put("identify", link_head(2, 40, 2) + answer(ack) + answer(ack + data_frame(ident)));
  link.put("read", link_head(3, 8, 2) + answer(ack + data_frame(payload)));
  link.put("read_256", link_head(3, 256, 2, 0, 7) + answer(ack + data_frame(block)));
  link.put("read_retry", link_head(3, 8, 2) + answer(bytes({0x0F, rz::ANS_NO_ALGORITHM})) + answer(ack) + answer(ack) +
                             answer(ack + data_frame(payload)));
  link.put("write", link_head(4, 16, 2, 0, 3) + answer(ack + bytes({0x0F, rz::ANS_WRITTEN})));
  link.put("write_failed", link_head(4, 16, 2 | 0x40) + answer(ack + bytes({0x0F, rz::ANS_WRITE_FAILED})));
  link.put("write_line_gone", link_head(4, 16, 2 | 0x40 | 0x80, 5) + answer(ack + bytes({0x0F, rz::ANS_WRITTEN})));
  link.put("blank", link_head(5, 1, 1) + answer(ack + bytes({0x0F, rz::ANS_NOT_BLANK})));
  link.put("vector", link_head(6, 8, 1) + answer(ack + data_frame(payload)));
  link.put("detect", link_head(7, 1, 0) + answer(ack) + answer(ack + data_frame(ident)));
  // The flood is not wrapped by answer(). Under the piece format each 0x0F that stands for a
  // length claims the 15 bytes after it, so the 700 bytes split into full pieces of 0x0F and a
  // last one that also takes in bytes of the acknowledge.
  link.put("eager_flood", link_head(3, 256, 5 | (5 << 3), 0, 16 | 15) + Bytes(700, '\x0F') + ack);
}

// ---------------------------------------------------------------- key decoder

// Steering byte (code page), then chunks: a length byte (bit 6: a pause
// after) and the bytes.
Bytes keys(bool cp866, std::initializer_list<std::pair<std::string, bool>> chunks) {
  // Turns each text into chunks with a length byte in front. The length has the low 6 bits, so a
  // text over 63 bytes is split: 72 bytes with a pause become a chunk of 63 and one of 9 with bit
  // 6 set, length byte 73.
  Bytes b = bytes({cp866 ? 1 : 0});
  for (const auto& [text, pause] : chunks) {
    // Reads of at most 63 bytes; the pause after the last.
    for (size_t at = 0; at == 0 || at < text.size(); at += 63) {
      const size_t n = std::min<size_t>(63, text.size() - at);
      // Only the last chunk of a text carries the pause, so a long text split here still arrives
      // without a gap inside it. An empty text gives one chunk of length 0, which can still hold a
      // pause.
      const bool last = at + n >= text.size();
      b.push_back(static_cast<char>(n | (pause && last ? 64 : 0)));
      b += text.substr(at, n);
    }
  }
  return b;
}

void key_seeds(const fsys::path& root) {
  const Seeds key(root, "key_decoder");
  key.put("function_keys", keys(false, {{"\x1bOP\x1b[15~\x1b[1;5A\x1b[24;2~", false}}));
  // One Alt-Left sequence spread over three reads without a pause; the decoder must keep its state
  // between them.
  key.put("split_sequence", keys(false, {{"\x1b[1", false}, {";3", false}, {"D", false}}));
  // The pause after Esc is what tells the lone key from the start of a sequence; alt_keys below
  // sends Esc and x with no pause between them.
  key.put("lone_esc", keys(false, {{"\x1b", true}, {"x", false}}));
  // The literal is split before the 1 because a hex escape takes all hex digits that follow it:
  // "\x1b1" would be a single, too large character.
  key.put("alt_keys", keys(false, {{"\x1bx\x1b\x1b[A\x1b\r\x1b"
                                    "1",
                                    false}}));
  // A press, a move with the button held and a release, in the SGR form. The release is at column
  // 200, row 90, well outside an 80 by 25 screen.
  key.put("mouse", keys(false, {{"\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;200;90m", false}}));
  key.put("cyrillic", keys(true, {{"\xd0\xb9\xd1\x91\x1b\xd1\x87", false}}));
  // In turn: a first byte whose second does not come before the pause, a three-byte character cut
  // after two bytes and followed by a whole one, and a sequence for a code above U+10FFFF.
  key.put("utf8_broken", keys(true, {{"\xd0", true}, {"\xe2\x82\xe2\x82\xac\xf4\x90\x80\x80", false}}));
  key.put("console_and_others", keys(false, {{"\x1b[[A\x1b[27;5;97~\x1b[97;3u\x1b[Z\x1bOj", false}}));
  // Sixty-four bytes of an unfinished sequence, split 63 and 1, and then more digits with its end
  // and a normal letter, to see that decoding picks up again after it.
  key.put("overlong", keys(false, {{"\x1b[" + std::string(62, '1'), false}, {"11111111~a", true}}));
  key.put("overlong_cut_off", keys(false, {{"\x1b[" + std::string(70, '1'), true}, {"a", false}}));
  // The length of 7 is explicit because the text starts with a NUL.
  key.put("controls", keys(false, {{std::string("\0\x7f\x08\ta\r\n", 7), false}}));
}

// ---------------------------------------------------------------- JEDEC, POF

// The steering bytes of logic_rig.h for the named device.
Bytes logic_head(rz::fuzz::LogicTarget target, const char* device, uint8_t flags = 0, uint8_t fail_before_end = 0) {
  // The index counts within the list of this target, so one device can have different numbers for
  // JEDEC and POF. A head must be built with the target whose folder the seed goes to.
  const auto rows = rz::fuzz::logic_file_devices(target);
  size_t index = 0;
  while (index < rows.size() && std::strcmp(rows[index]->name, device) != 0) ++index;
  if (index == rows.size()) {
    std::fprintf(stderr, "no logic-file device %s\n", device);
    std::exit(1);
  }
  return bytes({flags, fail_before_end, static_cast<int>(index & 0xFF), static_cast<int>(index >> 8)});
}

// The device's file as the program saves it: every other fuse set, or for
// a configuration EPROM a counting image.
Bytes saved_logic(const char* device, rz::LogicFileForm form) {
  // Sets up the device, fills it with a pattern and saves it into memory through the program's own
  // writer. A device that is unknown, cannot be set up or cannot be saved ends the run, so no
  // empty seed is written in its place.
  rz::fuzz::LogicRig rig;
  const auto index = rz::findDeviceByName(device);
  if (!index || !rig.set_up(rz::deviceTable()[static_cast<size_t>(*index)])) std::exit(1);
  if (form == rz::LogicFileForm::PofMemoryImage) {
    // The buffer is written a window at a time through the work area; min() shortens the last step
    // when the size is not a multiple of the window.
    for (uint32_t a = 0; a < rig.dev.dev_size; a += rig.dev.window_size) {
      const int n = static_cast<int>(std::min<uint32_t>(rig.dev.window_size, rig.dev.dev_size - a));
      // As 7 is odd, the low bytes of its multiples run through all 256 values before repeating:
      // address 36 gives 252 and address 37 gives 3.
      for (int i = 0; i < n; ++i) rig.store.workArea()[i] = static_cast<uint8_t>((a + static_cast<uint32_t>(i)) * 7);
      rig.store.buf_write(static_cast<int32_t>(a), n);
    }
  } else {
    // Sets fuses 0, 3, 6 and so on, one in three. The period shares no factor with rows of 32 or
    // 64 fuses, so neighbouring rows differ.
    for (uint32_t n = 0; n < rig.logic.geometry().fuseCount; ++n) rig.logic.setFuse(static_cast<int>(n % 3 == 0), n);
  }
  rz::fuzz::MemoryOut out;
  if (rig.logic.saveLogicFile(out.stream(), form) != 0) std::exit(1);
  const auto b = out.bytes();
  return Bytes(b.begin(), b.end());
}

// A JEDEC transmission: STX, the fields, ETX and the checksum text.
Bytes jedec(const std::string& fields, const std::string& checksum = "0000") {
  // The text up to the first asterisk is the design header, and each field passed in must bring
  // its own asterisk. A checksum of 0000 is the JEDEC way to give none. The literal is split after
  // \x02 because the d and e of "design" are hex digits and would join the escape.
  return "\x02"
         "design*\r\n" +
         fields + "\x03" + checksum + "\r\n";
}

void logic_seeds(const fsys::path& root) {
  using rz::LogicFileForm;
  using rz::fuzz::LogicTarget;
  const Seeds jed(root, "jedec"), pof(root, "pof");
  // Fixes the target, so that the indexes in this folder all come from the JEDEC list; phead
  // further down does the same for POF.
  auto head = [](const char* device, uint8_t flags = 0, uint8_t fail = 0) {
    return logic_head(LogicTarget::Jedec, device, flags, fail);
  };
  for (const char* device : {"PAL16L8", "PAL20L8", "ATF16V8", "85C508", "85C22V10", "556RT1"})
    jed.put(std::string("saved_") + device, head(device) + saved_logic(device, LogicFileForm::Jedec));
  // The three vectors have 19, 20 and 7 conditions where QP announces 20 pins, the numbers are
  // written with and without leading zeros, and P lists only six pins, out of order.
  jed.put("vectors", head("PAL16L8") + jedec("QP20*QF2048*QV3*F0*L0 1101*X1*P 20 19 18 1 2 3*"
                                             "V0001 C01HLXXXXN00000000N*V2 1111111111HHHHLLLLN1*V0003 KUDZFPX*"));
  jed.put("two_clocks", head("PAL16L8") + jedec("QV1*V1 CK010101010101010101*"));
  // One vector is announced, but the numbers go up to 3 and down to 0, on either side of what QV1
  // allows.
  jed.put("above_qv", head("ATF16V8") + jedec("QV1*V1 0*V2 1*V3 H*V0 L*"));
  jed.put("no_qv", head("PAL16L8", 0) + jedec("V1 01*V2 10*"));
  jed.put("no_qv_esc", head("PAL16L8", 2) + jedec("V1 01*"));
  jed.put("many_vectors_file", head("EPM7064LC84") + jedec("QV1000*V1000 01HL*V1 10*"));
  jed.put("lower_case", head("PAL16L8") + jedec("qf2048*Qf2048*l0 0110*f1*"));
  // Fuse data comes before the F field that sets the default. The nine digits from 2040 on reach
  // fuse 2048, one past the last of the device's 2048.
  jed.put("l_before_f", head("PAL16L8") + jedec("L10 11*F0*L2040 101010101*"));
  jed.put("fuse_count_mismatch", head("PAL16L8") + jedec("QF2194*QP24*L0 1*"));
  jed.put("fuse_count_mismatch_esc", head("PAL16L8", 2) + jedec("QF2194*L0 1*"));
  // The first field starts at 250 and has twelve digits, up to 261; the second starts at 70000, a
  // number that does not fit 16 bits.
  jed.put("beyond_fuse_count", head("85C508") + jedec("L250 111111111111*L70000 1*"));
  jed.put("bad_checksum", head("PAL16L8") + jedec("L0 1*", "1234"));
  jed.put("bad_checksum_off", head("PAL16L8", 1) + jedec("L0 1*", "1234"));
  jed.put("wide_checksum", head("PAL16L8") + jedec("L0 1*", "12345"));
  jed.put("no_stx", head("PAL16L8") +
                        "QF2048*L0 1*\x03"
                        "0000");
  jed.put("no_checksum", head("PAL16L8") +
                             "\x02"
                             "L0 1*\x03");
  jed.put("eof_in_field", head("PAL20L8") +
                              "\x02"
                              "L0 1010");
  // The six bytes that cannot be read are the checksum digits and the CR LF, so reading fails
  // right after the ETX with all fields complete.
  jed.put("pipe_read_error", head("PAL16L8", 4 | 8, 6) + jedec("QF2048*L0 1111*L100 0000*"));

  auto phead = [](const char* device, uint8_t flags = 0, uint8_t fail = 0) {
    return logic_head(LogicTarget::Pof, device, flags, fail);
  };
  // Saved once and used for the valid seed as well as the damaged ones, which then differ from it
  // only in the damage.
  const Bytes pal = saved_logic("PAL16L8", LogicFileForm::PofFuseMap);
  pof.put("fuse_map_pal16l8", phead("PAL16L8") + pal);
  pof.put("fuse_map_epm7064", phead("EPM7064LC44") + saved_logic("EPM7064LC44", LogicFileForm::PofFuseMap));
  pof.put("fuse_map_plm", phead("556RT1") + saved_logic("556RT1", LogicFileForm::PofFuseMap));
  pof.put("memory_image_epc1064", phead("EPC1064") + saved_logic("EPC1064", LogicFileForm::PofMemoryImage));
  // This seed and the next are valid files of the wrong kind: a memory image for a fuse-map
  // device, and the reverse.
  pof.put("image_into_fuse_map", phead("PAL16L8") + saved_logic("EPC1064", LogicFileForm::PofMemoryImage));
  pof.put("fuse_map_into_image", phead("EPC1064") + pal);
  Bytes bad_crc = pal;
  // One bit in the middle of the file is flipped and the CRC is left as it was. The same bytes are
  // used again with flag 1.
  bad_crc[bad_crc.size() / 2] ^= 0x01;
  pof.put("bad_crc", phead("PAL16L8") + bad_crc);
  pof.put("bad_crc_off", phead("PAL16L8", 1) + bad_crc);
  pof.put("cut_short", phead("PAL16L8") + pal.substr(0, pal.size() - 7));
  pof.put("read_error", phead("PAL16L8", 8, 9) + pal);
  pof.put("not_pof", phead("EPC1064") +
                         "\x02"
                         "L0 1*\x03"
                         "0000");
  Bytes big_endian = pal;
  big_endian[4] = 1;  // a byte-order word that is not 0
  pof.put("byte_order", phead("PAL16L8") + big_endian);
}

// ---------------------------------------------------------------- command files

// Steering bytes of command_file_fuzz.cc: flags, the read-failure distance,
// the first small device.
Bytes command_head(uint8_t flags, uint8_t fail_before_end = 0) { return bytes({flags, fail_before_end, 0, 0}); }

void command_seeds(const fsys::path& root) {
  const Seeds cmd(root, "command_file");
  // The same bits as flag bits 0 to 3 in command_file_fuzz.cc. The names are needed because the
  // two sides share no definition: a change there must be repeated here.
  constexpr uint8_t kProgrammer = 1, kPipe = 2, kReadFails = 4, kHex = 8;
  cmd.put("program_verify", command_head(kProgrammer) +
                                "set type 2764\nset noask\nset size 300\nsave image.bin\nload image.bin\n"
                                "write\ncompare\nwcheck\ncheck\nread\n");
  cmd.put("hex_part", command_head(kProgrammer | kHex) +
                          "SET TYPE 27C128\r\nSET ADDR 16000\r\nSET SIZE 1000\r\nSAVE Part.HEX\r\nLOAD Part.HEX\r\n"
                          "READ\r\nCOMPARE\r\n");
  cmd.put("lock_bits", command_head(kProgrammer) +
                           "set type at89c51\nset noask\nwrite lock 5\nwrite lock\n"
                           "write encrypt\nerase\nident\n");
  cmd.put("keys", command_head(kProgrammer) +
                      "set type 87c51fb\nsave k.bin\nload_encr k.bin\nload_key k.bin\n"
                      "set ask\nwrite encrypt\n");
  // 8192 is 0x2000, where this device begins, and 8193 is the odd address after it. Together with
  // the odd size of 7 this tries ranges that do not fall on whole words.
  cmd.put("mcs196", command_head(kProgrammer) +
                        "set type 87c196kb\nset addr 8193\nread\nset addr 8192\n"
                        "set size 7\nwrite\n");
  cmd.put("pic", command_head(kProgrammer | kHex) + "set type pic16f84\nread\nsave p.hex\nload p.hex\ncompare\n");
  cmd.put("sectors", command_head(kProgrammer) + "set type am29f010\nprotect\nunprotect\nerase\nident\n");
  cmd.put("no_programmer", command_head(0) + "set type 2716\nread\n");
  // The empty line and the one of blanks are not echoed, so the harness expects them to be missing
  // from the window while the other lines keep their order.
  cmd.put("bad_lines", command_head(kProgrammer) + "rem\n\n   \t\nset\nset addr -5\nread\n");
  cmd.put("range_beyond", command_head(kProgrammer) + "set type 2716\nset addr 2000\nset size 99999999999\nread\n");
  cmd.put("unknown", command_head(kProgrammer) + "set type 87C251SB A\n");
  // The reader cuts at 59 characters: "rem " takes 55 of the x's, and the other 15 run on into
  // "set noask" as a second piece, which is therefore no command of its own. The 59 spaces fill a
  // piece exactly, leaving their newline to form an empty one, and the "read" after Ctrl-Z lies
  // beyond the end of the file.
  cmd.put("long_lines", command_head(kProgrammer) + "rem " + std::string(70, 'x') + "set noask\n" +
                            std::string(59, ' ') + "\nrem z\x1aread\n");
  cmd.put("pipe", command_head(kProgrammer | kPipe) + "set type 2716\nwrite lock 2\n");
  // The last three bytes are " 1" and the newline, so reading breaks off after "write lock", which
  // would be a different command from the one in the file.
  cmd.put("read_fails", command_head(kProgrammer | kReadFails, 3) + "set type at89c51\nwrite lock 1\n");
  // The length of 26 keeps the text behind the NULs. A piece is cut at its NUL, so the harness
  // expects "set type 27" and "load a".
  cmd.put("nul", command_head(kProgrammer) + std::string("set type 27\0c256\nload a\0b\n", 26));
}

// ---------------------------------------------------------------- help database

// Steering bytes of help_database_fuzz.cc and the keys of the shows (indexes
// into its key table: 0 Tab, 2 Down, 4 Up, 6 Enter, 7 F1, 9 Backspace,
// 12 End, 13 PgUp, 14 PgDn, 16 Ctrl-Right, 17 Ctrl-End, 19 Ctrl-Home).
Bytes help_head(uint8_t flags, uint8_t contexts, const Bytes& first, const Bytes& second, uint8_t fail_before_end = 0) {
  // The two key counts share a byte, the first in the low half: 13 and 5 keys give 0x5D. Each list
  // can thus hold at most 15 keys; a longer one would spill into the other count.
  return bytes({flags, fail_before_end, contexts, static_cast<int>(first.size() | second.size() << 4)}) + first +
         second + second;
}

void put_u16(Bytes& b, size_t v) {
  // Low byte first, as in the rest of the database. Bits above the 16th are dropped, so sizes
  // passed in must stay below 65536.
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8 & 0xFF));
}
void put_u32(Bytes& b, uint32_t v) {
  put_u16(b, v & 0xFFFF);
  put_u16(b, v >> 16);
}

// A small database with every kind of field: a dictionary word behind the
// escape byte 0xFE, colour runs, links (to other topics, to none, and one
// back to itself), a topic longer than the window and a line wider than it.
struct SeedLine {
  // Raw text, in which a dictionary word is three bytes; the length byte in the file counts these
  // and not the letters shown.
  std::string text;
  std::vector<std::array<int, 3>> runs;   // start, length, colour
  std::vector<std::array<int, 3>> links;  // start, length, topic (-1: none)
};
struct SeedTopic {
  // 'e' or 'r', written before the name in the index, so both editions can have a topic called
  // "*".
  char edition;
  std::string name, title;
  std::vector<SeedLine> lines;
};

Bytes small_help_database() {
  // After the escape byte comes the word's offset in the dictionary, low byte first: "help" is at
  // 0 and "word" at 5, behind the four letters and their zero. The lengths are explicit because of
  // the zero bytes.
  const std::string help("\xFE\x00\x00", 3), word("\xFE\x05\x00", 3);  // "help", "word"
  std::vector<SeedLine> many;
  // Twelve lines is the longest topic, and the header below states the same number. Change both
  // together.
  for (int i = 0; i < 12; ++i) many.push_back({"line " + std::to_string(i) + " " + word, {}, {}});
  many[3].links = {{0, 4, 0}};
  many[10].links = {{0, 4, 1}, {5, 2, 1}};
  // Links name topics by their position in this list, so inserting one shifts the targets. Starts
  // and lengths count the expanded text: the link at 4 for 4 covers "help", three bytes in the
  // file. The colour run from 50 for 30 goes past the end of its 60-character line.
  const std::vector<SeedTopic> topics = {
      {'e',
       "*",
       "Contents " + help,
       {{"see " + help + " or more", {{0, 3, 1}, {4, 4, 7}}, {{4, 4, 1}, {9, 4, -1}}},
        {std::string(60, 'w'), {{50, 30, 2}}, {}}}},
      {'e', "romed", "Rom", many},
      {'e', "Load_file", "Load", {{"back", {}, {{0, 4, 2}}}}},
      {'r', "*", "\x91\xAE\xA4\xA5\xE0\xA6\xA0\xAD\xA8\xA5", {{"\xE2\xA5\xAA\xE1\xE2", {}, {{0, 5, 0}}}}},
  };
  // First pass: builds each topic with link targets of 0. The targets are offsets which depend on
  // the sizes of all topics before them, and a link may point forward, so they are filled in
  // afterwards. Filling them in does not change any size.
  std::vector<Bytes> blocks;
  for (const SeedTopic& t : topics) {
    Bytes d = bytes({62, static_cast<int>(t.lines.size()), 1});
    d.push_back(static_cast<char>(t.title.size()));
    d += t.title;
    for (const SeedLine& l : t.lines) {
      d.push_back(static_cast<char>(l.text.size()));
      d += l.text;
      d.push_back(static_cast<char>(l.runs.size()));
      d.push_back(static_cast<char>(l.links.size()));
      for (const auto& r : l.runs)
        for (int v : r) d.push_back(static_cast<char>(v));
      for (const auto& k : l.links) {
        d.push_back(static_cast<char>(k[0]));
        d.push_back(static_cast<char>(k[1]));
        put_u32(d, 0);  // the target, once the offsets are known
      }
    }
    blocks.push_back(d);
  }
  std::vector<uint32_t> offsets;
  uint32_t at = 2;  // topic offsets count from the "Ca" tag
  for (const Bytes& b : blocks) {
    offsets.push_back(at);
    // The 4 covers the "Ch" tag and the 16-bit size in front of each block; an offset points at
    // that tag. With a first block of 100 bytes the offsets start 2, 106.
    at += static_cast<uint32_t>(4 + b.size());
  }
  Bytes area = "Ca";
  for (size_t i = 0; i < topics.size(); ++i) {
    Bytes& d = blocks[i];
    // Walks the block again by the layout the first pass wrote: three head bytes, the title's
    // length byte and the title. A change to that layout has to be made in both places.
    size_t p = 3 + 1 + topics[i].title.size();
    for (const SeedLine& l : topics[i].lines) {
      // Skips the length byte, the text, the two counts and the runs of 3 bytes each, which leaves
      // p on the first link.
      p += 1 + l.text.size() + 2 + 3 * l.runs.size();
      for (const auto& k : l.links) {
        // 0 stands for no topic. It cannot be mistaken for a real one, since the first topic is at
        // 2.
        const uint32_t target = k[2] < 0 ? 0 : offsets[static_cast<size_t>(k[2])];
        // The +2 passes over the link's start and length; the four bytes after them are the
        // target, low byte first.
        for (int j = 0; j < 4; ++j) d[p + 2 + static_cast<size_t>(j)] = static_cast<char>(target >> (8 * j) & 0xFF);
        p += 6;
      }
    }
    area += "Ch";
    put_u16(area, d.size());
    area += d;
  }
  const Bytes dictionary = std::string("help\0word\0", 10);
  Bytes index;
  for (size_t i = 0; i < topics.size(); ++i) {
    // An entry is the topic's offset, the edition letter and the name with its closing zero, so
    // entries vary in length and can only be found one after another.
    put_u32(index, offsets[i]);
    index += topics[i].edition + topics[i].name + '\0';
  }
  Bytes db(rz::help::kMagic, sizeof rz::help::kMagic);
  db += bytes({0x17, 0x1E, 0x1A, 0x1B, 0x1C, 0x1D, 0x1F, 0x70, 0x1E, 0x1F, 0x1A, 0x2F});
  db += bytes({30, 6, 1});
  put_u16(db, 12);  // the most lines of a topic
  // The last byte is the escape byte that marks dictionary words in the texts above and must stay
  // the same as there.
  db += bytes({0, 0, 0, 0, 0xFE});
  put_u16(db, topics.size());
  db += "Sa";
  put_u16(db, dictionary.size());
  db += dictionary + "Ka";
  put_u16(db, index.size());
  return db + index + area;
}

// `program` followed by the database as the build appends it.
Bytes appended(const Bytes& program, const Bytes& db) {
  // The length at the end counts the database and its own four bytes, so going back that far from
  // the end of the file lands on the first byte of the database: for 1000 bytes it is 1004. The
  // mark stands directly before that point.
  Bytes out = program + "\xF6\r\n" + db;
  put_u32(out, static_cast<uint32_t>(db.size() + 4));
  return out;
}

void help_seeds(const fsys::path& root) {
  const Seeds help(root, "help_database");
  // A missing file leaves `shipped` empty, which the size test below catches before any seed of
  // this target is written.
  std::ifstream in(REZOZ_HELP_DATABASE_FILE, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  const Bytes shipped = read.str();
  if (shipped.size() < 64) {
    std::fprintf(stderr, "no help database at %s\n", REZOZ_HELP_DATABASE_FILE);
    std::exit(1);
  }
  const Bytes small = small_help_database();
  // Thirteen keys, within the 15 that help_head can count.
  const Bytes tour = bytes({0, 0, 6, 14, 2, 9, 17, 19, 7, 12, 6, 16, 13});  // 13 keys
  const Bytes follow = bytes({6, 9, 0, 6, 4});
  constexpr uint8_t kRu = 1, kAppended = 2, kPipe = 4, kFails = 8, kMono = 16, kLeftOpen = 32;
  help.put("shipped", help_head(0, 0 | 1 << 2, tour, follow) + shipped);
  // "\x7F" is a literal of its own because the E of "ELF" is a hex digit and would become part of
  // the escape.
  help.put("shipped_ru_appended", help_head(kRu | kAppended, 1, follow, tour.substr(0, 8)) + appended("\x7F"
                                                                                                      "ELF program",
                                                                                                      shipped));
  help.put("small", help_head(kLeftOpen, 0 | 2 << 2, tour, follow) + small);
  help.put("small_ru_mono", help_head(kRu | kMono, 3, follow, follow) + small);
  help.put("small_appended", help_head(kAppended | kLeftOpen, 0, tour, follow) + appended("prog", small));
  Bytes mark = appended("prog", small);
  // "prog" takes bytes 0 to 3, so byte 4 is the first one of the mark.
  mark[4] = '\xF7';
  help.put("appended_bad_mark", help_head(kAppended, 0, {}, {}) + mark);
  Bytes length = appended("prog", small);
  // The last byte is the highest of the length, so this adds 16 MB to it and points far before the
  // start of the file.
  length[length.size() - 1] = '\x01';
  help.put("appended_bad_length", help_head(kAppended, 0, {}, {}) + length);
  help.put("small_pipe", help_head(kPipe, 0, follow, {}) + small);
  help.put("small_read_fails", help_head(kFails, 0, tour, follow, 40) + small);
  help.put("cut_header", help_head(0, 0, {}, {}) + small.substr(0, 20));
  // The entry count is at byte 31, so the dictionary block starts at 33 and the index entries at
  // 51, after two tags with their sizes and 10 bytes of words. Sixty bytes therefore end inside
  // the index, and the 20 of the seed before inside the header.
  help.put("cut_index", help_head(0, 0, {}, {}) + small.substr(0, 60));
  help.put("cut_topics", help_head(0, 0, tour, follow) + small.substr(0, small.size() - 40));
  help.put("shipped_cut", help_head(0, 1, tour, follow) + shipped.substr(0, shipped.size() / 2));
  Bytes counts = small;
  // Byte 31 is the low byte of the entry count. The offset is fixed, so a change to the header in
  // small_help_database moves the byte this has to hit.
  counts[31] = '\x09';  // more index entries than the index holds
  help.put("entry_count", help_head(0, 0, follow, {}) + counts);
  Bytes lines = small;
  // The search starts at "Ca", where the topics begin. From the first "Ch" the size takes bytes 2
  // and 3 and the line count is byte 5.
  lines[small.find("Ch", small.find("Ca")) + 5] = '\x7F';  // the first topic claims 127 lines
  help.put("line_count", help_head(0, 0, follow, {}) + lines);
  Bytes size = small;
  // Byte 3 after the tag is the high byte of the size, which makes the block at least 16384 bytes
  // long on paper.
  size[size.find("Ka") + 3] = '\x40';  // an index block beyond the file
  help.put("index_size", help_head(0, 0, {}, {}) + size);
}

// ---------------------------------------------------------------- simulator frames

// What the link sends the programmer, recorded on its way to the simulator.
class RecordingSimPort : public rz::SerialPort {
 public:
  // Passes everything on to a real simulator port and keeps a copy of the bytes written. `sent`
  // belongs to the caller and must outlive the port.
  RecordingSimPort(rz::ProgrammerSim& sim, Bytes& sent) : port_(sim), sent_(sent) {}
  void setSpeed(int baud) override { port_.setSpeed(baud); }
  void setBreak(bool on) override { port_.setBreak(on); }
  void setModemLines(bool dtr, bool rts) override { port_.setModemLines(dtr, rts); }
  bool writeByte(uint8_t byte) override {
    // Recorded before the simulator sees it and whatever it returns, so the seed holds what was
    // sent, not what was accepted. Speed, break and modem lines are passed on but leave no trace
    // in the seed.
    sent_.push_back(static_cast<char>(byte));
    return port_.writeByte(byte);
  }
  size_t drain(uint8_t* out, size_t max) override { return port_.drain(out, max); }

 private:
  rz::SimPort port_;
  Bytes& sent_;
};

class RecordingSimOpener : public rz::PortOpener {
 public:
  RecordingSimOpener(rz::ProgrammerSim& sim, Bytes& sent) : sim_(sim), sent_(sent) {}
  // Each port opened works on the same simulator and adds to the same record, so a session that
  // opens the port again still gives one continuous stream. The port number is ignored.
  std::unique_ptr<rz::SerialPort> open(int, Failure& error) override {
    error = {};
    return std::make_unique<RecordingSimPort>(sim_, sent_);
  }

 private:
  rz::ProgrammerSim& sim_;
  Bytes& sent_;
};

void sim_frame_seeds(const fsys::path& root) {
  const Seeds sim_frames(root, "sim_frames");
  // Runs one real session of the link against the simulator and cuts the recorded bytes after each
  // call. The link must get true answers, or it would not go on to send the rest of a command.
  rz::ProgrammerSim sim(rz::deviceTableResolver());
  Bytes sent;
  RecordingSimOpener opener(sim, sent);
  rz::Settings settings;
  settings.link_speed_code = 11;
  rz::FakeClock clock(1000000);
  rz::RecordingUi ui;
  rz::DeviceState device;
  rz::Link link(settings, clock, opener, ui, rz::kLinkTextsEn, device);
  // Done before the port is started, so the parameters are in place for whatever the link sends
  // from then on.
  rz::fuzz::use27C256Parameters(link);
  link.driver().link_port_init();
  std::array<uint8_t, 256> block{};
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);

  // What was sent since the last call, also added to the whole session.
  const auto take = [&sent](Bytes& all) {
    // Adds the new bytes to the session first, then empties `sent` by swapping it with a fresh
    // string. A call's bytes are thus returned once, and the next call starts from nothing.
    all += sent;
    Bytes one;
    one.swap(sent);
    return one;
  };
  Bytes all;
  // Moves what starting the port sent out of the way, so that "identify" holds its own bytes only.
  // They are still in `all` and so open the "session" seed.
  take(all);
  link.link_identify(block.data(), 40);
  sim_frames.put("identify", take(all));
  link.link_set_address(0x100);
  sim_frames.put("set_address", take(all));
  link.link_write_block(block.data(), 256);
  sim_frames.put("write_256", take(all));
  link.link_read_block(block.data(), 256);
  sim_frames.put("read_256", take(all));
  link.link_blank_check();
  sim_frames.put("blank_check", take(all));
  // The two halves of the block serve as separate areas; 20 bytes each stay well clear of the
  // other.
  link.link_vector(block.data(), block.data() + 128, 20, 1);
  sim_frames.put("vector", take(all));
  sim_frames.put("session", all);
  // Cut inside the write's data, then go on as if nothing happened.
  sim_frames.put("cut_write", all.substr(0, all.size() / 3) + all);
  Bytes flipped = all;
  // Flips bit 4 of bytes 7, 104, 201 and so on, which turns a 0x0F into 0x1F. The wide spacing
  // leaves whole stretches intact, so the simulator can find its way back between the errors.
  for (size_t i = 7; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(flipped[i] ^ 0x10);
  sim_frames.put("flipped_bits", flipped);
}

// ---------------------------------------------------------------- keys of the whole program

Bytes typed(const std::string& text) {
  // One input byte for each character, looked up in the harness's own key table. 0xFF means that
  // the table has no such key; the run then ends, as a skipped letter would leave a wrong file
  // name or answer in the seed.
  Bytes b;
  for (char c : text) {
    const uint8_t k = rz::fuzz::byteFor(c);
    if (k == 0xFF) {
      std::fprintf(stderr, "program_keys cannot type '%c'\n", c);
      std::exit(1);
    }
    b.push_back(static_cast<char>(k));
  }
  return b;
}

// The counterpart of typed() for keys given by code, also one byte for each, so the two can be
// joined in the order the keys are pressed.
Bytes pressed(std::initializer_list<uint16_t> codes) {
  Bytes b;
  for (uint16_t c : codes) b.push_back(static_cast<char>(rz::fuzz::byteForKey(c)));
  return b;
}

void program_key_seeds(const fsys::path& root) {
  namespace key = rz::key;
  const Seeds program(root, "program_keys");
  // The steering byte in front of the keys; each seed has to start with one of these.
  const Bytes en = bytes({0}), ru = bytes({1}), mono = bytes({2});
  program.put("read_and_edit",
              en + pressed({key::F5, key::AltE, key::Down, key::Right}) + typed("5A") + pressed({key::PgDn, key::Esc}));
  // The name typed after F3 is the one saved a moment before, so the load has a file to find
  // within the same run.
  program.put("save_load", en + pressed({key::F2}) + typed("a.bin") + pressed({key::Enter, key::Enter, key::F3}) +
                               typed("a.bin") + pressed({key::Enter, key::Enter}));
  program.put("menus", en + pressed({key::AltD, key::Enter, key::Down, key::Enter, key::Down, key::Down, key::Enter,
                                     key::Esc, key::AltO, key::Down, key::Enter, key::Esc}));
  program.put("logic_device", en + pressed({key::AltD, key::Enter}) + typed("pal16l8") +
                                  pressed({key::Enter, key::AltE, key::Right, key::Space, key::Esc}));
  program.put("help_ru", ru + pressed({key::F1, key::PgDn, key::Tab, key::Enter, key::Esc, key::AltC}));
  program.put("program_mono", mono + pressed({key::F6}) + typed("y") + pressed({key::F7, key::F8, key::Esc}));
  program.put("quit", en + pressed({key::AltX}) + typed("y"));
  program.put("mouse", en + bytes({rz::fuzz::kMouse, 3, 0, rz::fuzz::kMouse, 5, 4}) + pressed({key::Esc}));
}

}  // namespace

int main(int argc, char** argv) {
  // A missing directory argument gives status 2, while the helpers end with 1 when a seed cannot
  // be made.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
    return 2;
  }
  const fsys::path root = argv[1];
  // The order of these calls is free, as each fills folders of its own. If one of them ends the
  // program, the seeds written before it stay on disk and those after it are not renewed, so a
  // failed run leaves a mixed corpus.
  image_seeds(root);
  srec_seeds(root);
  config_seeds(root);
  param_seeds(root);
  link_seeds(root);
  key_seeds(root);
  logic_seeds(root);
  command_seeds(root);
  help_seeds(root);
  sim_frame_seeds(root);
  program_key_seeds(root);
  return 0;
}
