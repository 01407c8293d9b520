#include "texts/buffer_texts.h"

namespace rz {

const BufferTexts kBufferTextsEn{
    .overwrite_question = "Overwrite %s ?",
    .cant_open = "Can't open %s",
    .fuse_files_unsupported = "Fuse map files for %s are not supported by this version of REZOZ",
    .pof_files_unsupported = "POF files for %s are not supported by this version of REZOZ",
};

}  // namespace rz
