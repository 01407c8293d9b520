// User texts of the programmer link: its error reports, the file-error table
// shared by every file operation, and the port and detection texts.
#pragma once

namespace rz {

struct LinkTexts {
  // Results of loading the programming parameters (the operation prologue).
  const char* noAnswer;        // "No answer from REZOZ programmer"
  const char* notImplemented;  // "%s not implemented in this version of REZOZ"
  const char* wrongChip;       // "Wrong chip load for %s"
  // link_report_error.
  const char* communicationError;  // "Communication error"
  const char* cantWrite;           // "Can't write PROM"
  const char* notClear;            // "PROM is not clear"
  const char* overload;            // "Current overload"
  // report_file_error, codes 0-9.
  const char* fileErrors[10];
  // The serial port could not be opened: device path, then the system's reason.
  const char* cantOpenPort;  // "Can't open %s: %s"
  // In its place when the user lacks the rights (the whole line fits the
  // screen's message line): device path, then its group.
  const char* portDenied;  // "Permission denied; %s belongs to group %s"
  // The About box line when no programmer answered.
  const char* notDetected;  // "not detected"
  // The fatal exit's line on standard output.
  const char* fatalFormat;  // "REZOZ: %s"
};

extern const LinkTexts kLinkTextsEn;
extern const LinkTexts kLinkTextsRu;

}  // namespace rz
