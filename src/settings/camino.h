// The way to the settings file, walked one name at a time from / down: each
// folder and link is looked at through the handle it is opened by, and the
// file is then read and replaced in the folder that was reached, whatever
// its path becomes meanwhile.
#pragma once

#include <sys/stat.h>

#include <string>

#include "settings/archivo.h"

namespace kel::archivo {

struct Destino {
    enum Estado {
        hallado,    // `carpeta` is open; the file is there, or is to be made there
        falta,      // a folder on the way is missing, and none was to be made
        fallo,      // a name on the way could not be looked at or followed: `error`
        sin_hacer,  // a missing folder could not be made: `error`
        ajeno,      // run as root: `donde` is not root's alone
    } estado = falta;
    int error = 0;
    Fd carpeta;          // the file's folder, open for reading
    std::string ruta;    // the file's real path
    std::string nombre;  // its name in `carpeta`
    bool hay = false;    // something stands at that name, and `st` is what
    struct stat st {};
    std::string donde;
};

// Follows `ruta` to the file it names. Links, on the way and at its end,
// are followed here, 40 at most; ".." goes back up the way that was walked.
// A link in a sticky folder that anyone may write is followed only when it
// is the follower's or the folder owner's, whatever the system's own rule
// is set to. With `crear`, the missing folders are made, for their owner
// alone.
//
// Run as root, only a way that nobody but root can change is walked: every
// folder and link on it is root's, no folder may be written by anyone else
// (its group bits show an ACL's mask, so an ACL that lets someone write is
// seen too), and none lies on a FUSE file system, whose mounter can claim
// any owner. In a sticky folder that others may write only root's own
// entries count. The file at the end may be anyone's.
Destino destino(const std::string& ruta, bool crear);

}  // namespace kel::archivo
