// Marks what the shared library shows to its users; everything else in it stays hidden.
#pragma once

#if defined(_WIN32)
// MinGW exports every symbol of a DLL that marks none, which is what we want there.
#define KWOTOMAT_EXPORT
#else
#define KWOTOMAT_EXPORT __attribute__((visibility("default")))
#endif
