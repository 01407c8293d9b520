// The line "vectors" of rezoz-batch (the full-screen command files have no
// such line): the test vectors of the loaded JEDEC file against the chip.
#pragma once
#include <cstdint>
#include <string_view>

#include "ops/operations.h"
#include "texts/batch_texts.h"

namespace rz {

class LogicDevices;

// Whether `line` is the vectors line: the word alone, any letter case.
bool isVectorsLine(std::string_view line);

// Runs every vector; each failing one is shown with the response. 0 when all
// passed, -1 after a message (none loaded, failures, the link).
int16_t runVectorsLine(Operations& ops, const LogicDevices& logic, OpsUi& ui, const BatchTexts& texts);

}  // namespace rz
