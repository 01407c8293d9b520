// User texts of the device operations.
#pragma once

namespace rz {

inline constexpr int kSpecialEntries = 12;

struct OpsTexts {
  const char* noConfigTable;  // "Can't find configuration table for %s"

  // The operation frame.
  const char* progressCancel;  // "[ ESC - Cancel ]"
  const char* oddAddresses;    // "Operations with odd addresses for %s are disabled"
  const char* noFuseMemory;    // "No enough Memory ! (%ld byte)"
  const char* warningTitle;    // " Warning "
  const char* keyWarning[2];   // the security-key warning of the prologue
  const char* keyMismatch[2];  // the security-key check of Program
  // PLM and fuse-map transfers are not part of this build.
  const char* logicUnavailable;  // "%s: logic device operations are not available in this version"
  // A fuse-map type that has no secret-bit list.
  const char* noSecretBits;  // "Secret bits of %s can't be programmed"

  // Read, program, compare.
  const char* reading;          // "Reading PROM"
  const char* programQuestion;  // "Write to PROM; Are you sure ?"
  const char* programming;      // "Programming PROM"
  const char* comparing;        // "Comparing with PROM"
  const char* noDifference;     // "No difference found"
  const char* differences;      // "%lu difference's:"
  // Difference lines: octal bytes, hexadecimal bytes, octal words, hexadecimal words.
  const char* differenceLine[4];
  const char* moreDifferences;   // "Press key for more; ESC - cancel"
  const char* totalDifferences;  // "Total of %lu differences found"
  // The verify after program and read.
  const char* verifying;        // "Verifying PROM"
  const char* readVerifyError;  // "Read verify error at %06lX"

  // Other operations.
  const char* checking;         // "Checking ROM on clearness"
  const char* isClear;          // "%s is clear"
  const char* isNotClear;       // "%s is not clear"
  const char* testing;          // "Testing on write possibility"
  const char* writingPossible;  // "Writing %s is %spossible"
  const char* notWord;          // "not "
  const char* readingConfig;    // "Reading Configuration"
  const char* ok;               // " Ok  "
  const char* specialTitle[kSpecialEntries];
  const char* specialQuestion[kSpecialEntries];  // nullptr: asks nothing
  const char* checkingVectors;                   // "Checking Test Vectors"

  // Identification.
  const char* readingIdent;         // "Reading Ident information"
  const char* identTitle;           // " ID bytes "
  const char* manufacturerCode;     // "Manufacturer code: %02XH"
  const char* deviceCode;           // "Device code: %02XH"
  const char* moreCode;             // ",%02XH"
  const char* lockBits[3];          // "LB1 %s" ... "LB1 %s, LB2 %s, LB3 %s"
  const char* on;                   // "ON"
  const char* off;                  // "OFF"
  const char* configLine;           // "Config%01d: %02XH"
  const char* signatureWord;        // "Signature Word: %04XH"
  const char* programVcc;           // "Program Vcc: %02XH"
  const char* programVpp;           // "Program Vpp: %02XH"
  const char* revId;                // "%s RevID %02XH"
  const char* deviceDesignator;     // "Device designator %02XH"
  const char* algorithmDesignator;  // "Algorithm designator %02XH"
  const char* eraseTime;            // "Bulk erase time     %-3d ms "
  const char* programmingTime;      // "Programming time    %-3d ms "
  const char* programmingVoltage;   // "Programming voltage %02d.%02d v"
  const char* manufacturerId;       // "Manufacturer ID:"
  const char* hexLine;              // "  HEX:%02X%02X%02X%02X%02X%02X%02X%02X"
  const char* asciiLine;            // "ASCII:%10.10s      "
  const char* userRow;              // "User row:"
  const char* manufacturerIdCode;   // "Manufacturer ID: %02XH"
  const char* deviceCodeAligned;    // "Device code:       %02XH"
  // The ident record of a fuse-map device.
  const char* fuseDeviceCode;        // "Device code: %03XH"
  const char* fuseManufacturerCode;  // "Manufacturer code: %03XH"

  // Command files.
  const char* commandFileTitle;    // " Command File "
  const char* unknownType;         // "Unknown type: %s"
  const char* badCommand;          // "Bad command:%s"
  const char* invalidOperation;    // "Invalid operation %s for %s"
  const char* endOfFile;           // "End of file."
  const char* commandFileAborted;  // "Command file aborted."
  const char* pressAnyKey;         // " <<Press any key>>"
  const char* outsideDevice;       // "Address %ld is outside %s"
  const char* openCommandFile;     // "Open command file": the file dialog's title
  const char* executeItem;         // "Execute ": the Commands item, the open file's name behind it
};

extern const OpsTexts kOpsTextsEn;
extern const OpsTexts kOpsTextsRu;

}  // namespace rz
