/*
 * Fills the call table with the system's own functions; openat goes through a fixed-argument
 * wrapper because the system one takes its mode variadically.
 */
#include "settings/llamadas.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace kel::archivo {

namespace {

int abrir_en(int carpeta, const char* nombre, int banderas, mode_t modo) {
    return ::openat(carpeta, nombre, banderas, modo);
}

}  // namespace

// A test replaces single members of this object.
Llamadas llamadas{abrir_en, ::read,  ::write,      ::fsync,     ::close,
                  ::renameat, ::fchown, ::fchmod, ::acl_set_fd, ::fsetxattr};

}  // namespace kel::archivo
