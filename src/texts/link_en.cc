#include "texts/link_texts.h"

namespace rz {
// clang-format off

const LinkTexts kLinkTextsEn{
    .noAnswer = "No answer from REZOZ programmer",
    .notImplemented = "%s not implemented in this version of REZOZ",
    .wrongChip = "Wrong chip load for %s",
    .communicationError = "Communication error",
    .cantWrite = "Can't write PROM",
    .notClear = "PROM is not clear",
    .overload = "Current overload",
    .fileErrors =
        {
            "Write TMP file error",
            "Read TMP file error",
            "Can't open TMP file",
            "Read file error",
            "Write file error",
            "HEX file format error",
            "Bad Configuration file",
            "File format is not POF or JeDec",
            "Bad JeDec file checksum",
            "Bad POF file CRC",
        },
    .cantOpenPort = "Can't open %s: %s",
    .portDenied = "Permission denied; %s belongs to group %s",
    .notDetected = "not detected",
    .fatalFormat = "REZOZ: %s",
};

// clang-format on
}  // namespace rz
