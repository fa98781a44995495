/* The digest console of digest.c: ends the run's text with the line count and hash. */
#pragma once

void digest_end(void);
