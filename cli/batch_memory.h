// How many conversions of a batch may run at once within the memory the machine has.
// Each may hold its raster (at most the host's largest, 2.5 times over for a transparent
// one), the playback's fixed allowance, 16 bytes per byte of its file and the PNG writer's
// pieces; jobs past what the available memory holds are not started.
#ifndef METAFILTER_CLI_BATCH_MEMORY_H
#define METAFILTER_CLI_BATCH_MEMORY_H

#include <cstddef>
#include <cstdint>

namespace mfcli {

// The most one conversion of a file of `fileBytes` may hold.
uint64_t ConversionMemoryBound(uint64_t fileBytes, bool transparent);

// `wanted` jobs, lowered so that `jobs` x `perJob` stays within `available` (at least 1);
// `available` 0 (unknown) leaves them as they are.
size_t JobsWithinMemory(size_t wanted, uint64_t perJob, uint64_t available);

// The memory the machine has available now (MemAvailable), 0 when unknown.
uint64_t AvailableMemory();

}  // namespace mfcli

#endif
