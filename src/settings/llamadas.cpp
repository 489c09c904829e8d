#include "settings/llamadas.h"

#include <stdio.h>
#include <unistd.h>

namespace kel::archivo {

Llamadas llamadas{::read, ::write, ::fsync, ::close, ::renameat};

}  // namespace kel::archivo
