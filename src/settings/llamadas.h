// The system calls whose failure a replacement of the settings file must
// survive, and the read of its text, reached through here so that a test
// can make them fail or count them.
#pragma once

#include <sys/types.h>

namespace kel::archivo {

struct Llamadas {
    // Where the new text is made: an unnamed file, or a temporary name.
    int (*openat)(int carpeta, const char* nombre, int banderas, mode_t modo);
    ssize_t (*read)(int fd, void* datos, size_t n);
    ssize_t (*write)(int fd, const void* datos, size_t n);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int desde, const char* viejo, int hacia, const char* nuevo);
};

// The real calls, unless a test has put others in.
extern Llamadas llamadas;

}  // namespace kel::archivo
