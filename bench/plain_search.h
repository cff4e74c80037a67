// The plain eight-level placement search, kept as the reference that the
// fast searchPairs is measured and checked against. Same globals, same
// results.
#pragma once

void plainSearchPairs();
