/*
 * Plays the programmer's end of a byte protocol, so that a PC program can be run without hardware.
 * Incoming bytes pass through a frame state machine, and a frame whose checksum fits is executed
 * against a model of the inserted chip; replies wait in a queue until the caller takes them. Chip
 * contents are kept per chip key, so they survive a change of chip. Reads, writes and blank checks
 * need an accepted 0x01 parameter block first, and work at an address that 0x02 sets and each
 * block moves on. Injected faults act at several points on this path, from single bytes to whole
 * results.
 */
#include "sim/programmer_sim.h"

namespace rz {
namespace {

// Opens every frame in both directions. Inside a body or data frame the value itself is sent
// twice, so a single one followed by another byte marks something new.
constexpr uint8_t kEscape = 0x0F;

// Adds the carry back into the low byte. The second pass is needed because the first can carry
// again: 0x01FF gives 0x0100, then 0x01.
uint16_t fold(uint16_t s) {
  s = static_cast<uint16_t>((s >> 8) + (s & 0xFF));
  return static_cast<uint16_t>((s >> 8) + (s & 0xFF));
}

// Body bytes (checksum included) of a command whose size does not depend on
// its first bytes; 0 when it does, -1 for a code the programmer does not know.
int fixedBodySize(uint8_t command) {
  switch (command) {
    // Three address bytes and the checksum; the other fixed sizes likewise count one checksum
    // byte.
    case 0x02:
      return 4;
    case 0x05:
      return 2;
    case 0x09:
      return 1;
    case 0x40:
      return 2;
    case 0x01:
    case 0x04:
    case 0x07:
      return 0;
    default:
      return -1;
  }
}

// A count byte cannot hold 256, so 0 stands for it and the result is 1 to 256.
int lengthOf(uint8_t b) { return b == 0 ? 256 : b; }

// Sector sets are 32-bit masks, so valid sectors are 0 to 31. Test for this value before shifting
// by a sector number, since a shift by 32 is undefined.
constexpr uint32_t kNoSector = 32;
// The 87C196 chip configuration byte and the byte after it.
constexpr uint32_t kCcbAddress = 0x2018;
constexpr uint8_t kZ86EpromProtect = 0x01;

}  // namespace

// The seed fixes the random sequence behind the injected faults, so a run with the same traffic
// can be repeated.
ProgrammerSim::ProgrammerSim(ChipResolver resolver, uint32_t seed) : resolver_(std::move(resolver)), rng_(seed) {
  setIdentification(1, "simulator", "REZOZ sim 1.0");
}

// Layout of the block that command 0x40 returns: serial number in bytes 0 and 1, low byte first,
// its text from byte 2, the firmware text from byte 16. The text stops at 13 characters, which
// leaves byte 15 zero as a terminator.
void ProgrammerSim::setIdentification(uint16_t serial, const std::string& serialText, const std::string& firmware) {
  ident_.fill(0);
  ident_[0] = static_cast<uint8_t>(serial);
  ident_[1] = static_cast<uint8_t>(serial >> 8);
  for (size_t i = 0; i < serialText.size() && i < 13; ++i) ident_[2 + i] = static_cast<uint8_t>(serialText[i]);
  // The program keeps 22 characters of the firmware text; send what fits in
  // the 40 bytes so that its own cut can be seen.
  for (size_t i = 0; i < firmware.size() && i < 24; ++i) ident_[16 + i] = static_cast<uint8_t>(firmware[i]);
}

// A rate of zero returns before drawing a number, so a fault that is switched off does not shift
// the random sequence of the others.
bool ProgrammerSim::chance(double rate) {
  if (rate <= 0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
}

// Drops a half-received frame and the parameters, so the PC must send 0x01 again. The chip, its
// contents, the address and any queued output stay.
void ProgrammerSim::lineBreak() {
  state_ = State::Idle;
  body_.clear();
  loaded_ = false;
}

void ProgrammerSim::onBytes(const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) receive(data[i]);
}

size_t ProgrammerSim::takeOutput(uint8_t* out, size_t max) {
  size_t n = 0;
  while (n < max && !out_.empty()) {
    out[n++] = out_.front();
    out_.pop_front();
  }
  return n;
}

// Every reply byte goes through here, so line faults can hit any of them, including one half of a
// doubled escape. A corrupted byte has exactly one bit flipped.
void ProgrammerSim::emit(uint8_t byte) {
  if (chance(faults_.dropFromSim)) return;
  if (chance(faults_.corruptFromSim)) byte ^= static_cast<uint8_t>(1u << (rng_() % 8));
  out_.push_back(byte);
}

// `first` marks the immediate answer to a command; a later call reports how the operation ended.
// Only the later one can be withheld by ackOnly, or by lostCompletions for writes (0x07), which is
// used up one at a time.
void ProgrammerSim::status(uint8_t code, bool first) {
  if (!first && faults_.ackOnly) return;
  if (!first && command_ == 0x07 && faults_.lostCompletions > 0) {
    --faults_.lostCompletions;
    return;
  }
  if (first) {
    for (int i = 0; i < faults_.noiseBytes; ++i) {
      uint8_t b = static_cast<uint8_t>(rng_());
      // Noise must not contain an escape, or the receiver could take it for the start of the
      // answer.
      emit(b == kEscape ? 0x55 : b);
    }
  }
  emit(kEscape);
  emit(code);
}

// Sends escape, 0x49, the data with escapes doubled, then the checksum. With overloadAt inside the
// data, the frame breaks off there with an overload status and no checksum; -1 matches no index
// and sends it whole.
void ProgrammerSim::dataFrame(const uint8_t* data, int count, int overloadAt) {
  if (faults_.ackOnly) return;
  emit(kEscape);
  emit(0x49);
  // 0x58 is 0x0F + 0x49, so the sum covers the frame's two opening bytes. A doubled escape is
  // counted once.
  uint16_t sum = 0x58;
  for (int i = 0; i < count; ++i) {
    if (i == overloadAt) {
      emit(kEscape);
      emit(0x4F);
      return;
    }
    emit(data[i]);
    if (data[i] == kEscape) emit(kEscape);
    sum = static_cast<uint16_t>(sum + data[i]);
  }
  // Chosen so that folded sum and check add up to 0 modulo 256: a single data byte 0x10 gives the
  // sum 0x68 and the check 0x98.
  uint8_t check = static_cast<uint8_t>(-fold(sum));
  if (faults_.corruptNextDataFrames > 0) {
    --faults_.corruptNextDataFrames;
    check ^= 0x01;
  }
  emit(check);
  if (check == kEscape) emit(kEscape);
}

// ---------------------------------------------------------------- frames

void ProgrammerSim::receive(uint8_t byte) {
  if (faults_.silent) return;
  if (chance(faults_.dropToSim)) return;
  if (chance(faults_.corruptToSim)) byte ^= static_cast<uint8_t>(1u << (rng_() % 8));
  switch (state_) {
    case State::Idle:
      if (byte == kEscape) state_ = State::Command;
      break;
    case State::Command:
      // Further escapes leave the state unchanged, so a run of them before a command code is
      // accepted.
      if (byte != kEscape) beginFrame(byte);
      break;
    case State::Body:
      if (byte == kEscape) {
        state_ = State::BodyEscape;
      } else {
        takeBodyByte(byte);
      }
      break;
    case State::BodyEscape:
      if (byte == kEscape) {
        state_ = State::Body;
        takeBodyByte(byte);
      } else {
        // 0F and another byte: the frame broke off and a new one begins.
        ++counters_.badFrames;
        beginFrame(byte);
      }
      break;
  }
}

void ProgrammerSim::beginFrame(uint8_t command) {
  // An unknown code returns to Idle, where its body is skipped up to the next escape. A size of 0
  // means that takeBodyByte works it out from the first bytes.
  int size = fixedBodySize(command);
  if (size < 0) {
    state_ = State::Idle;
    return;
  }
  command_ = command;
  body_.clear();
  expected_ = size;
  state_ = State::Body;
}

void ProgrammerSim::takeBodyByte(uint8_t byte) {
  body_.push_back(byte);
  if (expected_ == 0) {
    // The totals include the count byte itself and the checksum. For 0x01 a count of 12 gives 14,
    // and 0 really means none; for 0x07 a count of 0 means 256 and gives 258. Command 0x04 has one
    // more byte before its count.
    if (command_ == 0x01 && body_.size() == 1) expected_ = 1 + byte + 1;
    if (command_ == 0x07 && body_.size() == 1) expected_ = 1 + lengthOf(byte) + 1;
    if (command_ == 0x04 && body_.size() == 2) expected_ = 2 + lengthOf(byte) + 1;
  }
  if (expected_ != 0 && static_cast<int>(body_.size()) == expected_) {
    // Back to Idle before the check, so the next frame is found whether or not this one is good.
    state_ = State::Idle;
    uint16_t sum = static_cast<uint16_t>(kEscape + command_);
    for (size_t i = 0; i + 1 < body_.size(); ++i) sum = static_cast<uint16_t>(sum + body_[i]);
    // The PC's checksum follows the same rule as dataFrame's: 0x05 with count 0x10 sums to 0x0F +
    // 0x05 + 0x10 = 0x24 and needs 0xDC.
    if (((fold(sum) + body_.back()) & 0xFF) != 0) {
      ++counters_.badFrames;  // a real unit stays silent; the PC times out and retries
      return;
    }
    // execute sees the body without its checksum. The counter is raised first, so readAckLosses is
    // matched against a number that includes the current read.
    body_.pop_back();
    ++counters_.frames;
    ++counters_.byCommand[command_];
    execute();
  }
}

// ---------------------------------------------------------------- commands

void ProgrammerSim::execute() {
  const std::vector<uint8_t>& b = body_;
  // Answers 0x42 itself when it returns false, so callers just return. The one-shot fault clears
  // loaded_, so refusals go on until a parameter block is accepted.
  auto needParameters = [&]() {
    if (faults_.noParametersOnce) {
      faults_.noParametersOnce = false;
      loaded_ = false;
    }
    if (!loaded_ || !chip_) {
      status(0x42);
      return false;
    }
    return true;
  };
  switch (command_) {
    case 0x01: {
      lastBlock_ = b;
      if (faults_.unsupported) return status(0x42);
      if (faults_.wrongChip) return status(0x50);
      if (b.size() < 12) return status(0x42);
      // The chip name fills the ten bytes after the count, padded with spaces or zeros that must
      // go before the lookup. A name equal to the current chip's skips the resolver and keeps the
      // chip as it is.
      std::string key(b.begin() + 1, b.begin() + 11);
      while (!key.empty() && (key.back() == ' ' || key.back() == '\0')) key.pop_back();
      if (!chip_ || chip_->key != key) {
        std::optional<ChipModel> chip = resolver_ ? resolver_(key) : std::nullopt;
        if (!chip) return status(0x42);
        insert(*chip);
      }
      loaded_ = true;
      return status(0x40);
    }
    case 0x02:
      // Low byte first: 00 20 80 gives 0x802000, whose top byte selects a special area in readByte
      // and writeBlock.
      address_ = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16);
      return status(0x40);
    case 0x05: {
      if (!needParameters()) return;
      int n = lengthOf(b[0]);
      std::vector<uint8_t> data(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) data[static_cast<size_t>(i)] = readByte(address_ + static_cast<uint32_t>(i));
      // Moves on even if a fault spoils the reply, so consecutive blocks need no new address, but
      // repeating a block needs 0x02 again. The address wraps at 24 bits.
      address_ = (address_ + static_cast<uint32_t>(n)) & 0xFFFFFF;
      if (auto loss = faults_.readAckLosses.find(counters_.byCommand[0x05]); loss != faults_.readAckLosses.end()) {
        // The stored value names the byte of the acknowledgement that gets lost; the other one is
        // still sent. If 0x40 is lost, the lone escape runs straight into the one that opens the
        // data frame.
        emit(loss->second == kEscape ? 0x40 : kEscape);
      } else {
        status(0x40);
      }
      if (faults_.overload) return status(0x4F, false);
      return dataFrame(data.data(), n, faults_.overloadInFrame ? n / 2 : -1);
    }
    case 0x07: {
      if (!needParameters()) return;
      int n = lengthOf(b[0]);
      // A write answers twice: receipt now, the result after programming. Forced failures leave
      // the cells untouched, but the address still moves on.
      status(0x40);
      uint8_t done;
      if (faults_.overload) {
        done = 0x4F;
      } else if (faults_.writeFailure) {
        done = 0x4D;
      } else if (faults_.notBlank) {
        done = 0x4E;
      } else {
        done = writeBlock(address_, b.data() + 1, n);
      }
      address_ = (address_ + static_cast<uint32_t>(n)) & 0xFFFFFF;
      return status(done, false);
    }
    case 0x09: {
      if (!needParameters()) return;
      status(0x40);
      if (faults_.overload) return status(0x4F, false);
      if (faults_.notBlank) return status(0x4B, false);
      ChipState& st = *chipState();
      bool blank = true;
      // Covers the main array only, up to arrayTop, and stops at the first programmed cell. Blank
      // is masked because cells can be narrower than a byte.
      for (uint32_t a = 0; a < chip_->arrayTop && blank; ++a) blank = st.cells[a] == (chip_->blank & chip_->maskAt(a));
      return status(blank ? 0x4A : 0x4B, false);
    }
    case 0x40: {
      int n = lengthOf(b[0]);
      // Needs no parameter block. A request for more than the 40 identification bytes is filled up
      // with zeros.
      std::vector<uint8_t> data(static_cast<size_t>(n), 0);
      std::copy_n(ident_.begin(), std::min<size_t>(40, static_cast<size_t>(n)), data.begin());
      status(0x40);
      return dataFrame(data.data(), n);
    }
    case 0x04: {
      // A test vector passes when the response equals what was sent.
      int n = lengthOf(b[1]);
      status(0x40);
      if (faults_.overload) return status(0x4F, false);
      std::vector<uint8_t> response = answerVector(b[0], b.data() + 2, n);
      if (faults_.failVectors && n > 0) {
        uint8_t& last = response[static_cast<size_t>(n - 1)];
        // Changes the last character to a different one in every case: H and L swap, 1 becomes 0,
        // anything else becomes 1.
        last = last == 'H' ? 'L' : last == 'L' ? 'H' : last == '1' ? '0' : '1';
      }
      return dataFrame(response.data(), n);
    }
    default:
      return;
  }
}

// ---------------------------------------------------------------- the chip

void ProgrammerSim::insert(const ChipModel& chip) {
  // chip_ must be set before eraseChip, which finds the state through its key. A known key gets
  // its old contents back unless the model's size has changed.
  chip_ = chip;
  loaded_ = true;
  auto [it, fresh] = sockets_.try_emplace(chip.key);
  if (fresh || it->second.cells.size() != chip.size) {
    it->second = ChipState{};
    eraseChip();
  }
}

// Null without a chip. insert has already made the entry, so the lookup finds a state with sized
// cells.
ChipState* ProgrammerSim::chipState() {
  if (!chip_) return nullptr;
  return &sockets_[chip_->key];
}

// Resets everything, not just the array: ID, EEPROM, configuration, keys, options, lock bits and
// sector protection, without regard to that protection. Blank is cut to the bits a cell has, so
// 0xFF under a mask of 0x3F is stored as 0x3F.
void ProgrammerSim::eraseChip() {
  ChipState* st = chipState();
  if (st == nullptr) return;
  st->cells.resize(chip_->size);
  for (uint32_t a = 0; a < chip_->size; ++a) st->cells[a] = chip_->blank & chip_->maskAt(a);
  for (size_t i = 0; i < st->id.size(); ++i) st->id[i] = chip_->blank & chip_->maskAt(static_cast<uint32_t>(i));
  st->eeprom.assign(chip_->eepromBytes, 0xFF);
  // A PIC's configuration word has the width of its program words.
  for (size_t i = 0; i < st->config.size(); ++i)
    st->config[i] = chip_->kind == 9 ? static_cast<uint8_t>(0xFF & chip_->maskAt(static_cast<uint32_t>(i))) : 0xFF;
  st->keys.assign(static_cast<size_t>(chip_->keyBytes), 0xFF);
  st->pccb = 0xFF;
  st->uprom = 0;
  st->options = 0;
  st->lockBits = 0;
  st->protectedSectors = 0;
}

// Built through readByte, so it shows what a reader would get, read protection included. For a
// PIC, the bytes from arrayTop on come from the ID locations: arrayTop + 2 is read at idAddress +
// 2.
std::vector<uint8_t> ProgrammerSim::chipImage() {
  std::vector<uint8_t> image;
  if (!chip_) return image;
  image.resize(chip_->size);
  const bool pic = chip_->kind == 9;
  for (uint32_t a = 0; a < chip_->size; ++a)
    image[a] = readByte(pic && a >= chip_->arrayTop ? chip_->idAddress + (a - chip_->arrayTop) : a);
  return image;
}

uint32_t ProgrammerSim::sectorOf(uint32_t address) const {
  const FlashSectors& map = chip_->sectorMap;
  if (map.count == 0) {
    // Without a map the chip is cut into equal sectors: 0x10000 bytes in 8 sectors give spans of
    // 0x2000, so 0x5000 lies in sector 2. The limit keeps the result a valid mask bit.
    uint32_t span = std::max<uint32_t>(1, chip_->size / static_cast<uint32_t>(std::max(1, chip_->sectors)));
    return std::min<uint32_t>(address / span, kNoSector - 1);
  }
  for (int k = 0; k < map.count; ++k) {
    const FlashSector& s = map.sector[static_cast<size_t>(k)];
    if (address >= s.start && address - s.start < s.size) return static_cast<uint32_t>(k);
  }
  // With a map, an address in none of its sectors belongs to no sector, so eraseSectors leaves it
  // alone.
  return kNoSector;
}

int ProgrammerSim::sectorCount() const {
  return chip_->sectorMap.count != 0 ? chip_->sectorMap.count : std::clamp(chip_->sectors, 1, int(kNoSector));
}

// Protected sectors keep their contents, as on the chip.
void ProgrammerSim::eraseSectors(uint32_t mask) {
  ChipState& st = *chipState();
  mask &= ~st.protectedSectors;
  for (uint32_t a = 0; a < chip_->size; ++a) {
    const uint32_t k = sectorOf(a);
    if (k < kNoSector && (mask & (1u << k))) st.cells[a] = chip_->blank & chip_->maskAt(a);
  }
}

// Bits 16 to 23 of the address select the area: 0x80 the signature, 0xC0 and 0xE0 the
// configuration, other values the array.
uint8_t ProgrammerSim::readByte(uint32_t address) {
  if (!chip_) return 0xFF;
  ChipState& st = *chipState();
  address &= 0xFFFFFF;
  uint32_t top = address >> 16;
  uint32_t low = address & 0xFFFF;
  if (top == 0x80) {
    if (low >= chip_->signature.size()) return 0xFF;
    uint8_t v = chip_->signature[low];
    if (chip_->lockByteIndex >= 0 && static_cast<int>(low) == chip_->lockByteIndex)
      v = static_cast<uint8_t>((st.lockBits & 7) << 1);
    int c = chip_->configByteIndex;
    if (c >= 0 && static_cast<int>(low) >= c && static_cast<int>(low) < c + 4)
      v = st.config[low - static_cast<uint32_t>(c)];
    return v;
  }
  if (top == 0xC0 || top == 0xE0) return low < st.config.size() ? st.config[low] : 0xFF;
  if (top == 0) {
    // Looked up before the protection test, so these bytes can still be read from a protected
    // chip.
    for (const auto& [at, byte] : chip_->arrayIdent) {
      if (at == low) return byte;
    }
    if (chip_->optionBits && (st.options & kZ86EpromProtect)) return chip_->blank & chip_->maskAt(address);
  }
  // 0x20 and 0xA0 read the array as well (blank checks of fuse maps).
  uint32_t a = address & 0x1FFFFF;
  if (chip_->kind == 9) {
    if (a >= chip_->idAddress && a < chip_->idAddress + 16u) return st.id[a - chip_->idAddress];
    if (a >= 0x4200 && a < 0x4200u + chip_->eepromBytes) return st.eeprom[a - 0x4200];
  }
  if (chip_->plmWords && !chip_->inPlmArea(a)) return chip_->blank;
  if (a < chip_->arrayTop) return st.cells[a];
  return chip_->blank & chip_->maskAt(a);
}

// With `check` set it only tests. On a OneWay chip a bit that has left the blank state cannot
// return: with blank 0xFF, a cell of 0xF0 accepts 0x30 but refuses 0x0F, whose low bits would have
// to go back to 1.
bool ProgrammerSim::programCell(uint8_t& cell, uint8_t value, uint8_t mask, bool check) {
  uint8_t blank = chip_->blank & mask;
  value &= mask;
  if (chip_->rule == CellRule::OneWay && ((cell ^ blank) & ~(value ^ blank) & mask) != 0) return false;
  if (!check) cell = value;
  return true;
}

// Result codes: 0x4C done, 0x4D refused, 0x4E a cell cannot take the value. Banks 0x20 to 0x7F can
// be read but not written.
uint8_t ProgrammerSim::writeBlock(uint32_t address, const uint8_t* data, int count) {
  address &= 0xFFFFFF;
  if ((address >> 16) >= 0x80) return writeSpecial(address, data, count);
  if ((address >> 16) >= 0x20) return 0x4D;
  return writeArray(address, data, count);
}

uint8_t ProgrammerSim::writeArray(uint32_t address, const uint8_t* data, int count) {
  ChipState& st = *chipState();
  // Any lock bit stops all writes here, ID and EEPROM included, until eraseChip clears it.
  if (st.lockBits != 0) return 0x4D;
  if (chip_->fuseMap) {
    // Pairs of (fuse states, fuses present) for the bytes from address / 2.
    if ((address & 1) || (count & 1)) return 0x4D;
    // Two sent bytes make one cell, so address 0x10 with count 4 programs cells 8 and 9.
    uint32_t first = address / 2;
    int n = count / 2;
    if (first + static_cast<uint32_t>(n) > chip_->size) return 0x4D;
    // The first pass checks the whole block and the second stores it, so a refused block changes
    // nothing.
    for (int pass = 0; pass < 2; ++pass) {
      for (int i = 0; i < n; ++i) {
        uint8_t& cell = st.cells[first + static_cast<uint32_t>(i)];
        uint8_t state = data[2 * i], present = data[2 * i + 1];
        // Fuses not marked present keep their state: cell 0xF0 with state 0x05 and present 0x0F
        // gives 0xF5.
        uint8_t target = static_cast<uint8_t>((cell & ~present) | (state & present));
        if (!programCell(cell, target, 0xFF, pass == 0)) return 0x4E;
      }
    }
    return 0x4C;
  }
  // Each byte finds its cell: PIC ID locations, PIC data EEPROM, the array.
  auto cellAt = [&](uint32_t a, uint8_t*& cell, uint8_t& mask, bool& rewritable) {
    mask = chip_->maskAt(a);
    rewritable = chip_->rule == CellRule::Rewritable;
    // ID and EEPROM come before the arrayTop test, which would refuse them if they lie above it.
    if (chip_->kind == 9 && a >= chip_->idAddress && a < chip_->idAddress + 16u) {
      cell = &st.id[a - chip_->idAddress];
      return true;
    }
    if (chip_->kind == 9 && a >= 0x4200 && a < 0x4200u + chip_->eepromBytes) {
      cell = &st.eeprom[a - 0x4200];
      mask = 0xFF;
      rewritable = true;
      return true;
    }
    if (a >= chip_->arrayTop || (chip_->plmWords && !chip_->inPlmArea(a))) return false;
    if (const uint32_t k = sectorOf(a); k < kNoSector && (st.protectedSectors & (1u << k))) return false;
    cell = &st.cells[a];
    return true;
  };
  // Check first, then store, as for fuse maps. Rewritable cells need no check of their value, but
  // their address is still tested in the first pass.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      uint8_t* cell = nullptr;
      uint8_t mask = 0;
      bool rewritable = false;
      if (!cellAt(address + static_cast<uint32_t>(i), cell, mask, rewritable)) return 0x4D;
      if (rewritable) {
        if (pass == 1) *cell = data[i] & mask;
      } else if (!programCell(*cell, data[i], mask, pass == 0)) {
        return 0x4E;
      }
    }
  }
  return 0x4C;
}

// One address means different things on different chips, so the model's flags and the byte count
// pick the action. The order of the tests matters, since several can fit the same write.
uint8_t ProgrammerSim::writeSpecial(uint32_t address, const uint8_t* data, int count) {
  ChipState& st = *chipState();
  uint32_t top = address >> 16;
  uint32_t low = address & 0xFFFF;
  const ChipModel& c = *chip_;
  auto storeConfig = [&]() {
    // Bytes past the end of the configuration are dropped, and the write still reports success.
    for (int i = 0; i < count && low + static_cast<uint32_t>(i) < st.config.size(); ++i)
      st.config[low + static_cast<uint32_t>(i)] = data[i];
    return uint8_t{0x4C};
  };
  auto storeKeys = [&]() {
    st.keys.assign(data, data + count);
    return uint8_t{0x4C};
  };
  switch (top) {
    case 0x80:  // encryption array, security keys, erase, configuration
      // Tested first, so that a write of exactly the key length is not taken for an erase.
      if (c.keyBytes > 0 && count == c.keyBytes) return storeKeys();
      if (c.fuseMap && count == 2) {
        if (!c.erasable) return 0x4D;
        eraseChip();
        return 0x4C;
      }
      if (count != 1) return 0x4D;
      if (c.erasable) {
        if (!c.sectorErase) {
          eraseChip();
        } else if (c.itemPerCommand) {
          // One sector by its number; 0xFF (the whole-chip erase) every sector.
          if (data[0] == 0xFF) {
            eraseSectors(~0u);
          } else if (data[0] < sectorCount()) {
            eraseSectors(1u << data[0]);
          } else {
            return 0x4D;
          }
        } else {
          // Here the byte is a mask, not a number: 0x05 erases sectors 0 and 2, whereas with
          // itemPerCommand it means sector 5.
          eraseSectors(data[0]);
        }
        return 0x4C;
      }
      if (c.optionBits) {
        st.options |= data[0];
        return 0x4C;
      }
      if (c.configBytes > 0) return storeConfig();
      return 0x4D;
    case 0xA0:  // secret bits, power off, CCB lock bits
      if (c.fuseMap) {
        // The data does not matter; the write alone locks the fuse map against further
        // programming.
        st.lockBits = 1;
        return 0x4C;
      }
      if (c.powerOff && count == 1) {
        for (uint32_t a = 0; a < c.size; ++a) st.cells[a] = c.blank & c.maskAt(a);  // contents go with the power
        return 0x4C;
      }
      if (c.securityKey && count == 2) {
        // The CCB is programmed like any cell: its bits only ever clear.
        for (uint32_t i = 0; i < 2 && kCcbAddress + i < c.arrayTop; ++i) st.cells[kCcbAddress + i] &= data[i];
        return 0x4C;
      }
      if (count != 1) return 0x4D;
      // Lock bits only accumulate. With a lockBitCount of 3 the mask is 7; with 0 all eight bits
      // count.
      st.lockBits |= static_cast<uint8_t>(data[0] & (c.lockBitCount > 0 ? (1u << c.lockBitCount) - 1 : 0xFF));
      return 0x4C;
    case 0xC0:  // unprotect, configuration fuses, PCCB lock bits, encryption array
      if (!c.securityKey && c.keyBytes > 0 && count == c.keyBytes) return storeKeys();
      if (count == 1) {
        if (c.securityKey) {
          st.pccb &= data[0];
        } else {
          // Any single byte lifts the protection of all sectors at once; its value is not used.
          st.protectedSectors = 0;
        }
        return 0x4C;
      }
      if (c.fuseImage && count == 16) {
        // One byte per fuse, as the program lays them out: fuse p is bit
        // (p & 7) of configuration byte (p & 8).
        for (int p : {0, 1, 2, 3, 4, 6, 14, 15}) {
          uint8_t& byte = st.config[static_cast<size_t>(p & 8)];
          const uint8_t bit = static_cast<uint8_t>(1u << (p & 7));
          byte = static_cast<uint8_t>(data[p] != 0 ? byte | bit : byte & ~bit);
        }
        return 0x4C;
      }
      return storeConfig();
    case 0xE0:  // write protection, UPROM security bits, configuration bytes
      if (count == 1 && c.securityKey) {
        st.uprom |= data[0];
        return 0x4C;
      }
      if (count == 1) {
        // The byte is read as in the sector erase: a mask, or one sector number with 0xFF for all.
        // Protection adds up until a write to 0xC0 or eraseChip clears it.
        if (!c.itemPerCommand) {
          st.protectedSectors |= data[0];
        } else if (data[0] == 0xFF) {
          st.protectedSectors = ~0u;
        } else if (data[0] < sectorCount()) {
          st.protectedSectors |= 1u << data[0];
        } else {
          return 0x4D;
        }
        return 0x4C;
      }
      return storeConfig();
    default:
      return 0x4D;
  }
}

}  // namespace rz
