#include "texts/buffer_texts.h"

namespace rz {
// clang-format off

const BufferTexts kBufferTextsEn{
    .overwrite_question = "Overwrite %s ?",
    .cant_open = "Can't open %s",
    .fuse_files_unsupported = "Fuse map files for %s are not supported by this version of REZOZ",
    .pof_files_unsupported = "POF files for %s are not supported by this version of REZOZ",
    .no_data_loaded = "%s: no data inside the device",
    .bytes_not_loaded = "%s: %ld bytes beyond the device not loaded",
    .no_end_record = "%s: no end record; the file may be cut short",
    .hex_question = "%s looks like a HEX file. Load it as HEX ?",
    .loading_title = "Loading file",
    .progress_cancel = "[ ESC - Cancel ]",
};

// clang-format on
}  // namespace rz
