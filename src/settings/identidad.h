// Who the settings file is read and written as. A run as root whose
// settings lie in somebody's folder does that work as that somebody, so
// nothing they put there (a link, a swapped folder) can make it read, write,
// make or remove what they could not: every check is the kernel's, and what
// the run makes is theirs without handing anything over.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kel::ajustes {

struct Identidad {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> grupos;  // supplementary groups
};

// The owner of the folder that `carpeta` lies in: the first folder (or
// link) on the way down from / that is not root's. Links are followed only
// while they are root's own; the walk stops at what is missing. nullopt
// when everything on the way is root's. With an account, its primary group
// and groups; without one, the group of what was found and no others.
std::optional<Identidad> dueno_de(const std::string& carpeta);

// Runs `trabajo` in a thread of its own that first takes `quien` for good
// (the kernel's calls change only the calling thread, unlike the C
// library's) and ends with it. False, with `error`, when the identity could
// not be taken: then `trabajo` did not run.
bool como(const Identidad& quien, const std::function<void()>& trabajo, int& error);

}  // namespace kel::ajustes
