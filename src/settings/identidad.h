// Who the settings file is read and written as. A run as root whose
// settings lie in somebody's folder does that work as that somebody, so
// nothing they put there (a link, a swapped folder) can make it read, write,
// make or remove what they could not: every check is the kernel's, and what
// the run makes is theirs without handing anything over.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace kel::ajustes {

struct Identidad {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> grupos;  // supplementary groups
};

struct Dueno {
    enum Tipo {
        raiz,     // root's all the way: root stays root
        usuario,  // `quien`'s
        ajeno,    // below `carpeta`, a folder of root's that others may change: nobody's to trust
    } tipo = raiz;
    Identidad quien;
    std::string carpeta;
    // usuario: the path with root's part of it resolved, down to the first
    // entry that is the user's: what the user's work starts from, since
    // root's folders on the way may be closed to them.
    std::string ruta;
};

// Whom a run as root reads and writes `ruta` as: the owner of the first
// folder or link on the way down from / that is not root's. Root's own
// links are followed, the walk stops at what is missing, and the file at
// the end counts only when it is a link. A folder of root's that others may
// write (a shared or sticky one) is trusted only where what lies in it
// cannot be changed by them: root's own entries in a sticky folder. With an
// account, its primary group and groups; without one, the group of what was
// found (unless root's) and no others.
Dueno dueno_de(const std::string& ruta);

// Runs `trabajo` in a thread of its own whose file-system identity and
// groups are `quien`'s and that has given up every capability; the thread's
// other ids stay root's, so that the user can neither signal it nor change
// its limits. The kernel's calls change only the calling thread, unlike the
// C library's. False, with `error`, when the identity could not be taken:
// then `trabajo` did not run.
bool como(const Identidad& quien, const std::function<void()>& trabajo, int& error);

}  // namespace kel::ajustes
