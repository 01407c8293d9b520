// The test vectors of the last JEDEC load: one record of pinCount characters
// per vector, in a memory block when it fits, else in a private work file
// ("zeranvec": unnamed or unlinked at once, mode 0600, in the work
// directory), which nothing else can see and nothing leaves behind.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace rz {

class TestVectorStore {
 public:
  // The largest memory block; more vectors go to the work file.
  static constexpr uint32_t kMemoryRoom = 65520;
  static constexpr int kMaxVectors = 65535;

  enum class Mode { None, Memory, File };
  enum class Prepared { Memory, File, NoMemory, NoFile };

  // `workDir`, when given, is the only directory the work file may be made
  // in; otherwise $TMPDIR, then /tmp.
  explicit TestVectorStore(std::string workDir = {});
  ~TestVectorStore();
  TestVectorStore(const TestVectorStore&) = delete;
  TestVectorStore& operator=(const TestVectorStore&) = delete;

  // The count the last JEDEC file declared (its QV field), 0: none.
  int vectorCount() const { return vectorCount_; }
  void setVectorCount(int count);
  Mode mode() const { return mode_; }
  // Vectors the store has room for since its last preparation.
  int records() const { return records_; }
  int recordLength() const { return recordLength_; }

  // Makes room for vectorCount() records of `pins` characters, each filled
  // with `fill` (memory; the work file pads what a record leaves unwritten).
  // The previous memory block goes; the previous work file only when a new
  // one replaces it. NoMemory and NoFile drop the vectors (count 0).
  Prepared prepare(int pins, char fill);
  // Memory mode: character `c` of vector `index` (0-based) at `position`.
  void put(int index, int position, char c);
  // File mode: the characters of vector `index`, padded to the record.
  bool write(int index, const char* chars, int n);
  // Record `index` into `out` (recordLength() bytes); false on a file error.
  bool fetch(int index, char* out);

 private:
  std::FILE* createFile() const;
  void closeFile();

  std::string workDir_;
  int vectorCount_ = 0;
  Mode mode_ = Mode::None;
  std::unique_ptr<char[]> block_;
  std::FILE* file_ = nullptr;
  int records_ = 0;
  int recordLength_ = 0;
  int fileRecords_ = 0;  // records written to the work file, from the first
  char fill_ = '0';
};

}  // namespace rz
