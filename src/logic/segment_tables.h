// The segment tables of the segment-mapped PLD types (segment_tables.cc).
#pragma once
#include "logic/family_tables.h"

namespace rz {

extern const SegmentRecord k85c220Segments[], k85c060Segments[], k85c060AltSegments[], k85c090Segments[],
    k85c090AltSegments[], k85c224Segments[], k85c22v10Segments[], k5ac312Segments[], k5ac324Segments[],
    k5c180Segments[], k85c508Segments[], k85c960Segments[], kAtf16v8Segments[], kAtf20v8Segments[],
    kPalce16v8Segments[];

}  // namespace rz
