// Writing the area database: the heads of the configured areas and the blocks.
#pragma once
#include <cstdint>

#include "scan/database_stream.h"

// The area count and every head of areaItems with their current numbers. The
// size of this part depends only on the names and paths, so a second call
// with the final numbers overwrites the first in place.
void WriteAreaHeads(DatabaseWriter* writer);
// The records in areaFiles slots 0 .. count-1, in order.
void WriteAreaRecords(DatabaseWriter* writer, uint32_t count);
