// The fuse-map and POF readers and writers, as the load/save dispatch of the
// image files reaches them. The logic-device subsystem implements this; until
// it is wired in, the dispatch tells the user that such files are not
// supported.
#pragma once

#include "buffer/file_stream.h"

namespace rz {

enum class LogicFormHint { AnyForm, PofOnly };
enum class LogicFileForm { Jedec, PofFuseMap, PofMemoryImage };

// Results shared by the logic-file readers and writers.
inline constexpr int kLogicOk = 0;
inline constexpr int kLogicIoError = -1;
inline constexpr int kLogicRefused = -2;  // message already shown
inline constexpr int kLogicNotThisFormat = -3;
inline constexpr int kLogicBadJedecChecksum = -4;
inline constexpr int kLogicBadPofCrc = -5;

class LogicFileHandler {
 public:
  virtual ~LogicFileHandler() = default;
  // The file is open for reading in binary mode. With PofOnly a file that is
  // not POF gives kLogicNotThisFormat without a message.
  virtual int loadLogicFile(FileStream& file, LogicFormHint hint) = 0;
  // The file is open for writing in binary mode; non-zero after a write error
  // (already reported).
  virtual int saveLogicFile(FileStream& file, LogicFileForm form) = 0;
};

}  // namespace rz
