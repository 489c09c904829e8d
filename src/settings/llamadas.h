// The system calls whose failure a replacement of the settings file must
// survive, and the read of its text, reached through here so that a test
// can make them fail or count them.
#pragma once

#include <sys/acl.h>
#include <sys/types.h>

namespace kel::archivo {

struct Llamadas {
    // The temporary name the new text is made under, and a file's reopening
    // through /proc.
    int (*openat)(int carpeta, const char* nombre, int banderas, mode_t modo);
    ssize_t (*read)(int fd, void* datos, size_t n);
    ssize_t (*write)(int fd, const void* datos, size_t n);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int desde, const char* viejo, int hacia, const char* nuevo);
    // What the new file is given of the old one's access.
    int (*fchown)(int fd, uid_t uid, gid_t gid);
    int (*fchmod)(int fd, mode_t modo);
    int (*acl_set_fd)(int fd, acl_t acl);
    int (*fsetxattr)(int fd, const char* nombre, const void* valor, size_t largo, int banderas);
};

// The real calls, unless a test has put others in.
extern Llamadas llamadas;

}  // namespace kel::archivo
