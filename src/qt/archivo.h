// Files as the settings store needs them, on whatever file system holds
// them: only a regular file is read, a replacement is all or nothing, and
// what a run as root makes in somebody else's folder is theirs.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace kel::archivo {

std::string carpeta_de(const std::string& ruta);
std::string nombre_de(const std::string& ruta);

// What was found at a path, links followed.
struct Leido {
    enum Estado { falta, leido, ilegible, no_regular, grande } estado = falta;
    int error = 0;  // errno, when it could not be read
    std::string texto;
    struct stat st {};  // of the file read
};

// What stands at the path, without opening it: `texto` stays empty.
Leido examinar(const std::string& ruta, long long maximo);

// Reads a regular file of at most `maximo` bytes. Nothing else is opened: a
// FIFO would wait for a writer, a device could be endless.
Leido leer_regular(const std::string& ruta, long long maximo);

// The file that a write to `ruta` replaces: links followed to their end,
// also to a file that is not there yet, in its folder's real path, so that
// two names of one file give one name. False with `error` set when a link
// cannot be read, loops, or the folder is missing.
bool destino(const std::string& ruta, std::string& resultado, int& error);

// Makes the folder and those above it that are missing (mode 0700). A run
// as root gives each one to the owner of the folder it lies in.
bool crear_carpetas(const std::string& carpeta, int& error);

// Run as root, gives what `fd` holds to the owner and group of `carpeta`.
void dar_a_la_carpeta(int fd, const std::string& carpeta);

// Replaces the file at `ruta` (no link) with `texto` in one step: a
// temporary file beside it, written whole and synced, then renamed over it.
// `viejo` is the file replaced, whose owner, group and mode the new one
// keeps; null for a new file, which takes the mode the umask leaves and, in
// a run as root, its folder's owner. On any failure (a full disk, a size
// limit, a failed sync) the old file stays as it was, nothing is left
// beside it, and `error` says why.
bool reemplazar(const std::string& ruta, std::string_view texto, const struct stat* viejo, int& error);

}  // namespace kel::archivo
