#include "texts/batch_texts.h"

namespace rz {
// clang-format off

const BatchTexts kBatchTextsEn{
    .usage = "usage: rezoz-batch [options] [-e LINE]... [FILE | -]\n"
             "       rezoz-batch --list [PATTERN]\n"
             "Runs the lines given with -e, then FILE (or standard input for -), as a\n"
             "command file of the REZOZ programmer.\n"
             "  -e LINE              run LINE (may be given many times)\n"
             "  --port PATH          serial device of the programmer, or sim, sim:fast\n"
             "                       (default: the COM port of rezoz.cfg, by REZOZ_COM1..4)\n"
             "  --baud N             9600, 19200, 57600 or 115200\n"
             "  --format bin|hex|auto  format of files loaded and saved (default auto:\n"
             "                       loads by content, saves by the file's extension)\n"
             "  --yes                answer yes to the confirmations\n"
             "  --ru                 Russian texts\n"
             "  --list [PATTERN]     list the devices whose name matches PATTERN\n"
             "  --log FILE           append a line about the run to FILE\n"
             "  --log-json FILE      the same as one JSON object a line\n"
             "  --serial ADDR,WIDTH[,le|be|bcd|ascii]  put the next serial number into the\n"
             "                       buffer at ADDR before the first write line\n"
             "  --serial-file FILE   where the next serial number is kept (needed)\n"
             "  --serial-start N     the first number while FILE does not exist (1)\n"
             "  --port given again   a gang: one programmer a port, all at once\n"
             "  --loop               chip after chip, asking on the terminal\n"
             "  --ports [--probe]    list the serial ports [and who answers there]\n"
             "  --help, --version    show this text, or the version\n"
             "Besides the lines of command files, the line \"vectors\" checks the test\n"
             "vectors of the loaded JEDEC file against the chip.\n"
             "Exit status: 0 the lines ran to their end, 1 the run was aborted, 2 a usage\n"
             "or set-up error.\n",
    .tryHelp = "Try rezoz-batch --help.",
    .unknownOption = "Unknown option %s",
    .missingValue = "Option %s needs a value",
    .badValue = "Bad value for %s: %s",
    .secondFile = "Only one FILE may be given: %s",
    .nothingToRun = "Nothing to run: give -e LINE or a FILE",
    .cantOpen = "Can't open %s: %s",
    .answeredYes = "%s yes",
    .answeredNo = "%s no (--yes answers yes)",
    .interrupted = "Interrupted.",
    .logFailed = "Can't write the log %s: %s",
    .noDevices = "No device matches %s",
    .needsOption = "Option %s needs %s",
    .conflict = "%s cannot be used with %s",
    .loopNeedsTerminal = "--loop needs a terminal (/dev/tty) to ask for the next chip",
    .serialTaken = "Serial number %s",
    .serialTooWide = "Serial number %s does not fit in %s bytes",
    .serialOutside = "Serial number at %s is outside the device (%s bytes)",
    .serialFileBad = "The serial file %s holds no number",
    .serialFileFailed = "Can't take a serial number from %s: %s",
    .nextChip = "Next chip: Enter; q Enter to stop",
    .chipsCounted = "%s chips: %s passed, %s failed",
    .gangAborted = "Not run to the end on: %s",
    .noPorts = "No serial ports found",
    .probeFound = "REZOZ programmer %s, firmware %s",
    .probeNone = "no REZOZ programmer answers",
    .probeHeld = "in use by another program, not probed",
    .latencySlow = "  its adapter holds each answer %s ms; to make that 1 ms, as root: %s\n"
                   "  and for good, a line in /etc/udev/rules.d/99-rezoz-serial.rules: %s",
    .noVectors = "No test vectors: load a JEDEC file that has them",
    .vectorsFailed = "Test vectors failed: %s",
};

// clang-format on
}  // namespace rz
