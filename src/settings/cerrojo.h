// The lock that two copies of the program take around a read-change-write
// of one settings file. The kernel holds it (flock) and drops it when its
// holder dies, however it dies and whoever it was, so no lock is ever stale.
// Its file stays once made: a lock file removed and made again lets two
// copies hold two files at once, which some file systems (FUSE) cannot even
// tell apart.
#pragma once

#include <chrono>
#include <string>

namespace kel {

class Cerrojo {
public:
    enum Resultado { tomado, ocupado, no_regular, fallo };

    Cerrojo() = default;
    ~Cerrojo();
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;

    // Takes the lock file `nombre` in the folder `carpeta` (kept open
    // while it is held), made when missing, waiting at most `plazo` for a
    // live holder. Only a regular file is a lock: anything else there (a
    // link, a FIFO, a device) is refused at once and left as it is. `fallo`
    // leaves errno's value in error().
    Resultado tomar(int carpeta, const std::string& nombre, std::chrono::milliseconds plazo);
    int error() const { return error_; }

private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace kel
