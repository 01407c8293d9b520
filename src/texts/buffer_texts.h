// User texts of the buffer and image-file subsystem. "%s" stands for the name
// that the text carries (a file name or the device name), "%ld" for a count.
#pragma once

namespace rz {

struct BufferTexts {
  const char* overwrite_question;      // file name
  const char* cant_open;               // file name
  const char* fuse_files_unsupported;  // device name; fuse-map files cannot be loaded or saved yet
  const char* pof_files_unsupported;   // device name; a configuration EPROM's POF file
  // After a load that succeeded: file name; file name and a byte count.
  const char* no_data_loaded;
  const char* bytes_not_loaded;
  const char* no_end_record;  // file name
  // A file to be loaded as binary that holds HEX records: file name.
  const char* hex_question;
  // The progress window of a long file load, and its cancel hint.
  const char* loading_title;
  const char* progress_cancel;
};

extern const BufferTexts kBufferTextsEn;
extern const BufferTexts kBufferTextsRu;

}  // namespace rz
