// File search by full path that ignores letter case and finds regular files
// only: the routines name the sound files in different cases.
#pragma once

#include <string>

namespace kel {

// The path of the regular file whose name matches the last part of `ruta`
// without regard to letter case (the folder part is taken as it is), or
// the empty text when there is none.
std::string buscar_archivo(const std::string& ruta);

}  // namespace kel
