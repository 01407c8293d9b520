/*
 * Keeps fixed-length records either in one memory block or in a work file, chosen by total size.
 * The count is set first; prepare() then fixes the record length, fill character and mode, on
 * which the other calls depend. put() serves memory mode and write() file mode, while fetch()
 * reads from both. In the file, records are written without gaps from the start, and fileRecords_
 * marks where they end.
 */
#include "logic/test_vectors.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/fs_posix.h"

namespace rz {

TestVectorStore::TestVectorStore(std::string workDir) : workDir_(std::move(workDir)) {}

TestVectorStore::~TestVectorStore() { closeFile(); }

// Changes only the declared count; records_, which bounds all access, follows at the next
// prepare().
void TestVectorStore::setVectorCount(int count) { vectorCount_ = std::clamp(count, 0, kMaxVectors); }

void TestVectorStore::closeFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

std::FILE* TestVectorStore::createFile() const {
  // A given directory is the only one tried, with no fallback if creation fails there.
  if (!workDir_.empty()) return files::createPrivateFile(workDir_, "zeranvec");
  for (const std::string& dir : files::workDirectories(std::string())) {
    if (std::FILE* f = files::createPrivateFile(dir, "zeranvec")) return f;
  }
  return nullptr;
}

TestVectorStore::Prepared TestVectorStore::prepare(int pins, char fill) {
  block_.reset();
  if (mode_ == Mode::Memory) mode_ = Mode::None;
  records_ = 0;
  // At least one character per record, so a pin count of 0 still gives a usable length.
  recordLength_ = std::max(pins, 1);
  fill_ = fill;
  const uint32_t size = static_cast<uint32_t>(vectorCount_) * static_cast<uint32_t>(recordLength_);
  // The limit is inclusive: 1638 vectors of 40 pins take exactly 65520 bytes and stay in memory,
  // while 1639 go to the file.
  if (size <= kMemoryRoom) {
    // The nothrow form returns null on failure, which becomes NoMemory instead of an exception.
    block_.reset(new (std::nothrow) char[size]);
    if (!block_) {
      vectorCount_ = 0;
      return Prepared::NoMemory;
    }
    std::memset(block_.get(), fill, size);
    mode_ = Mode::Memory;
    records_ = vectorCount_;
    return Prepared::Memory;
  }
  closeFile();
  mode_ = Mode::None;
  file_ = createFile();
  fileRecords_ = 0;
  if (file_ == nullptr) {
    vectorCount_ = 0;
    return Prepared::NoFile;
  }
  mode_ = Mode::File;
  records_ = vectorCount_;
  return Prepared::File;
}

void TestVectorStore::put(int index, int position, char c) {
  if (mode_ != Mode::Memory || index < 0 || index >= records_ || position < 0 || position >= recordLength_) return;
  block_[static_cast<size_t>(index) * static_cast<size_t>(recordLength_) + static_cast<size_t>(position)] = c;
}

bool TestVectorStore::write(int index, const char* chars, int n) {
  if (mode_ != Mode::File || index < 0 || index >= records_) return false;
  std::vector<char> record(static_cast<size_t>(recordLength_), fill_);
  // Records no V field has written yet read as the fill, as in memory.
  if (index > fileRecords_) {
    // With 2 records written and index 5, records 2, 3 and 4 are filled here before 5 is written.
    if (std::fseek(file_, static_cast<long>(fileRecords_) * recordLength_, SEEK_SET) != 0) return false;
    for (; fileRecords_ < index; ++fileRecords_) {
      if (std::fwrite(record.data(), 1, record.size(), file_) != record.size()) return false;
    }
  }
  // Longer input is cut at the record length, and a negative n copies nothing, leaving pure fill.
  std::memcpy(record.data(), chars, static_cast<size_t>(std::clamp(n, 0, recordLength_)));
  if (std::fseek(file_, static_cast<long>(index) * recordLength_, SEEK_SET) != 0 ||
      std::fwrite(record.data(), 1, record.size(), file_) != record.size())
    return false;
  // Rewriting an earlier record must not lower the mark, or later ones would read as fill.
  fileRecords_ = std::max(fileRecords_, index + 1);
  return true;
}

bool TestVectorStore::fetch(int index, char* out) {
  if (index < 0 || index >= records_) return false;
  const size_t length = static_cast<size_t>(recordLength_);
  if (mode_ == Mode::Memory) {
    std::memcpy(out, block_.get() + static_cast<size_t>(index) * length, length);
    return true;
  }
  if (mode_ != Mode::File) return false;
  // Nothing is on file here yet, so the fill is supplied without a read.
  if (index >= fileRecords_) {
    std::memset(out, fill_, length);
    return true;
  }
  // The seek is also what C requires when a stream turns from writing to reading.
  return std::fseek(file_, static_cast<long>(index) * recordLength_, SEEK_SET) == 0 &&
         std::fread(out, 1, length, file_) == length;
}

}  // namespace rz
