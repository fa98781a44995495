/* The instruction-fetch check of fetch_lines.S with hart 0's instruction cache turned on. */
#define FETCH_CACHED
#include "fetch_lines.S"
