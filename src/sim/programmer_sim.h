// The REZOZ programmer as the link sees it: it takes command frames byte by
// byte and answers with status codes and data frames, holding a virtual chip
// chosen by the parameter block. Time plays no part here; the ports around it
// (sim_port.h, the pseudo-terminal server) decide when bytes move.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/pty.h"
#include "sim/chip_model.h"
#include "sim/pal_logic.h"

namespace rz {

// Faults to switch on for tests.
struct SimFaults {
  bool silent = false;            // no answer at all; input is ignored
  int noiseBytes = 0;             // bytes of noise (never 0x0F) before each answer
  double corruptToSim = 0;        // per byte: one bit flipped on the way in
  double corruptFromSim = 0;      // per byte: one bit flipped on the way out
  double dropToSim = 0;           // per byte: lost on the way in
  double dropFromSim = 0;         // per byte: lost on the way out
  bool noParametersOnce = false;  // the next read, write or blank check is answered 0x42
  bool wrongChip = false;         // parameter loads answered 0x50
  bool unsupported = false;       // parameter loads answered 0x42
  bool writeFailure = false;      // writes complete with 0x4D
  bool notBlank = false;          // blank checks answer 0x4B, writes complete with 0x4E
  bool overload = false;          // 0x4F in place of completions and data frames
  bool overloadInFrame = false;   // 0F 4F in the middle of a read's data frame
  int corruptNextDataFrames = 0;  // so many data frames go out with a bad checksum
  bool ackOnly = false;           // commands are acknowledged, then nothing follows
  int lostCompletions = 0;        // so many write completions (0F 4C ...) are lost on the way
  bool failVectors = false;       // test vectors come back with their last pin changed
  // Read-block frames (1 = the first taken) whose acknowledgement loses a
  // byte on the way, and which byte: 0x0F or 0x40.
  std::map<int, uint8_t> readAckLosses;
};

// One chip in the socket: its cells and special areas.
struct ChipState {
  std::vector<uint8_t> cells;
  std::array<uint8_t, 16> id{};      // PIC ID locations
  std::vector<uint8_t> eeprom;       // PIC data EEPROM
  std::array<uint8_t, 16> config{};  // configuration bytes (0xC00000 and 0xE00000 writes)
  std::vector<uint8_t> keys;         // encryption array or security keys
  uint8_t pccb = 0xFF;               // 87C196 PCCB (its CCB is a cell of the array at 0x2018)
  uint8_t uprom = 0;                 // 87C196 UPROM bits: 0x04 DED, 0x08 DEI
  uint8_t options = 0;               // Z86 option bits, by the order of the Configuration list
  uint8_t lockBits = 0;              // bit 0 = LB1 ...; a fuse-map device: secured
  uint32_t protectedSectors = 0;
};

class ProgrammerSim : public ByteServer {
 public:
  explicit ProgrammerSim(ChipResolver resolver, uint32_t seed = 1);

  SimFaults& faults() { return faults_; }
  void reseed(uint32_t seed) { rng_.seed(seed); }
  // The programmer's own identification: serial number, its text, firmware.
  void setIdentification(uint16_t serial, const std::string& serialText, const std::string& firmware);
  const std::array<uint8_t, 40>& identification() const { return ident_; }

  // The line.
  void lineBreak();  // the reset signal: the frame parser and the parameters are cleared
  void receive(uint8_t byte);
  bool hasOutput() const { return !out_.empty(); }
  size_t pendingOutput() const { return out_.size(); }
  // ByteServer.
  void onBytes(const uint8_t* data, size_t count) override;
  size_t takeOutput(uint8_t* out, size_t max) override;

  // The socket.
  const ChipModel* chip() const { return chip_ ? &*chip_ : nullptr; }
  ChipState* chipState();
  // Puts a chip in the socket as if its parameters were loaded.
  void insert(const ChipModel& chip);
  // The UV lamp, or a new chip: every cell back to blank, locks off.
  void eraseChip();
  // The chip's contents as a Read of the whole device returns them (a PIC's
  // ID locations in its last 16 bytes); empty when no chip is in the socket.
  std::vector<uint8_t> chipImage();
  bool parametersLoaded() const { return loaded_; }
  uint32_t address() const { return address_; }
  const std::vector<uint8_t>& lastParameterBlock() const { return lastBlock_; }

  struct Counters {
    int frames = 0;     // good frames taken
    int badFrames = 0;  // checksum failures, answered with silence
    std::array<int, 256> byCommand{};
  };
  const Counters& counters() const { return counters_; }

  // Devices that share one parameter key reach the programmer alike: the
  // hint names the one in the socket (the program's selected device, or a
  // simulator option), taken when its key is the loaded one.
  void setSocketHint(std::function<std::string()> hint) { socketHint_ = std::move(hint); }
  // The device whose logic answers the test vectors; empty when the chip in
  // the socket has no modelled logic (its vectors come back as sent).
  std::string logicDevice() const;

 private:
  enum class State { Idle, Command, Body, BodyEscape };
  void beginFrame(uint8_t command);
  void takeBodyByte(uint8_t byte);
  void execute();
  void status(uint8_t code, bool first = true);
  void dataFrame(const uint8_t* data, int count, int overloadAt = -1);
  void emit(uint8_t byte);
  bool chance(double rate);

  uint8_t readByte(uint32_t address);
  uint8_t writeBlock(uint32_t address, const uint8_t* data, int count);
  uint8_t writeArray(uint32_t address, const uint8_t* data, int count);
  uint8_t writeSpecial(uint32_t address, const uint8_t* data, int count);
  bool programCell(uint8_t& cell, uint8_t value, uint8_t mask, bool check);
  // The sector an array address lies in; kNoSector outside them all.
  uint32_t sectorOf(uint32_t address) const;
  int sectorCount() const;
  void eraseSectors(uint32_t mask);
  // The response to one test vector (sim_vectors.cc).
  std::vector<uint8_t> answerVector(uint8_t flags, const uint8_t* sent, int count);

  ChipResolver resolver_;
  SimFaults faults_;
  std::mt19937 rng_;
  std::array<uint8_t, 40> ident_{};

  State state_ = State::Idle;
  uint8_t command_ = 0;
  std::vector<uint8_t> body_;
  int expected_ = 0;  // body bytes, checksum included; 0 until known
  std::deque<uint8_t> out_;

  std::optional<ChipModel> chip_;
  std::map<std::string, ChipState> sockets_;  // one chip per key, kept while others are used
  bool loaded_ = false;
  uint32_t address_ = 0;
  std::vector<uint8_t> lastBlock_;
  Counters counters_;

  std::function<std::string()> socketHint_;
  std::unique_ptr<PalChip> logic_;  // powered while a run of vectors lasts
  std::vector<uint8_t> lastVector_;
  uint8_t lastVectorFlags_ = 0;
};

}  // namespace rz
