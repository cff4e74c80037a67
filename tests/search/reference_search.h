// The placement search written as plainly as possible, to check searchPairs
// against. It shares nothing with the worker's search.
#pragma once

#include <cstdint>
#include <vector>

// Searches the ascending `members` (all below p) for the best placement.
// Returns its score (0 when nothing scored) and fills `record` with its 40
// cells, or with zeros.
std::uint64_t referenceSearch(std::uint64_t p, const std::vector<std::uint64_t> &members,
                              std::uint64_t (&record)[40]);
