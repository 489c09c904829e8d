/*
 * Finds a file by path, matching only its last part without regard to letter case.
 */
#include "sound/archivos.h"

#include "comun/texto.h"

#include <filesystem>
#include <system_error>

namespace kel {

std::string buscar_archivo(const std::string& ruta) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path pedido(ruta);
    if (pedido.filename().empty()) return {};
    // An exact match is returned as given, before any folder listing.
    if (fs::is_regular_file(pedido, ec)) return pedido.string();
    const std::string buscado = minusculas(pedido.filename().string());
    fs::path carpeta = pedido.parent_path();
    // A bare name is searched in the current folder.
    if (carpeta.empty()) carpeta = ".";
    // A folder that cannot be listed, or an error while listing, ends the search with no match;
    // the first match in listing order wins.
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        if (minusculas(it->path().filename().string()) == buscado && it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

}  // namespace kel
