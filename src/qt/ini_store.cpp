#include "qt/ini_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace kel {

namespace {

using std::string_view;
using namespace std::chrono_literals;

// A lock file left by a killed writer names a dead process and is broken at
// once; one left empty (killed between creating and filling it) is broken
// when it is this old. A live writer keeps its lock however long it takes,
// since QLockFile also holds a kernel lock on the file that a breaker must get.
constexpr auto kCerrojoViejo = 500ms;
// How long a write waits for another copy of the program before giving up.
constexpr auto kEsperaCerrojo = 2000ms;

constexpr string_view kBom = "\xEF\xBB\xBF";

bool blanco(char c) { return c == ' ' || c == '\t'; }

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iguales(string_view a, string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (minuscula(a[i]) != minuscula(b[i])) return false;
    return true;
}

string_view recortar(string_view s) {
    while (!s.empty() && blanco(s.front())) s.remove_prefix(1);
    while (!s.empty() && blanco(s.back())) s.remove_suffix(1);
    return s;
}

struct Linea {
    enum Tipo { nada, seccion, entrada } tipo = nada;
    bool en_blanco = true;
    string_view nombre;         // of the section or key, blanks trimmed
    std::size_t valor = 0;      // where an entry's value starts
    std::size_t fin = 0;        // end of the line's text (before its CR LF)
    std::size_t siguiente = 0;  // where the next line starts
};

std::vector<Linea> lineas(string_view t) {
    std::vector<Linea> v;
    std::size_t i = t.starts_with(kBom) ? kBom.size() : 0;
    while (i < t.size()) {
        Linea l;
        const std::size_t lf = t.find('\n', i);
        l.fin = lf == string_view::npos ? t.size() : lf;
        l.siguiente = lf == string_view::npos ? t.size() : lf + 1;
        if (l.fin > i && t[l.fin - 1] == '\r') --l.fin;
        std::size_t j = i;
        while (j < l.fin && blanco(t[j])) ++j;
        l.en_blanco = j == l.fin;
        if (!l.en_blanco && t[j] == '[') {
            std::size_t cierre = t.find(']', j + 1);
            if (cierre > l.fin) cierre = l.fin;
            l.tipo = Linea::seccion;
            l.nombre = recortar(t.substr(j + 1, cierre - j - 1));
        } else if (!l.en_blanco && t[j] != ';' && t[j] != '#') {
            const std::size_t igual = t.find('=', j);
            if (igual < l.fin) {
                l.nombre = recortar(t.substr(j, igual - j));
                if (!l.nombre.empty()) {
                    l.tipo = Linea::entrada;
                    l.valor = igual + 1;
                }
            }
        }
        v.push_back(l);
        i = l.siguiente;
    }
    return v;
}

struct Hallazgo {
    const Linea* entrada = nullptr;  // the key's first entry
    const Linea* tras = nullptr;     // where a new key would go after: the first section's last entry or header
};

Hallazgo buscar(const std::vector<Linea>& ls, string_view seccion, string_view clave) {
    Hallazgo h;
    bool dentro = false, en_la_primera = false;
    for (const Linea& l : ls) {
        if (l.tipo == Linea::seccion) {
            dentro = iguales(l.nombre, seccion);
            en_la_primera = dentro && !h.tras;
            if (en_la_primera) h.tras = &l;
        } else if (l.tipo == Linea::entrada && dentro) {
            if (iguales(l.nombre, clave)) {
                h.entrada = &l;
                return h;
            }
            if (en_la_primera) h.tras = &l;
        }
    }
    return h;
}

string_view valor_de(string_view t, const Linea& l) { return t.substr(l.valor, l.fin - l.valor); }

// The text with the entry set, everything else kept.
std::string con_valor(std::string t, string_view seccion, string_view clave, string_view valor) {
    const std::vector<Linea> ls = lineas(t);
    const Hallazgo h = buscar(ls, seccion, clave);
    if (h.entrada) return t.replace(h.entrada->valor, h.entrada->fin - h.entrada->valor, valor);

    const std::size_t lf = t.find('\n');
    const string_view fin_linea = lf != std::string::npos && lf > 0 && t[lf - 1] == '\r' ? "\r\n" : "\n";
    std::string nuevo;
    const std::size_t donde = h.tras ? h.tras->siguiente : t.size();
    // A last line without its line end gets one before anything follows it.
    if (donde == t.size() && donde > 0 && t.back() != '\n' && string_view(t) != kBom) nuevo += fin_linea;
    if (!h.tras) {
        if (!ls.empty() && !ls.back().en_blanco) nuevo += fin_linea;
        nuevo.append("[").append(seccion).append("]").append(fin_linea);
    }
    nuevo.append(clave).append("=").append(valor).append(fin_linea);
    return t.insert(donde, nuevo);
}

bool con_salto(string_view s) { return s.find_first_of("\r\n") != string_view::npos; }

bool nombre_valido(string_view s) {
    return !s.empty() && !con_salto(s) && recortar(s).size() == s.size();
}

bool escribible(string_view seccion, string_view clave, string_view valor) {
    return nombre_valido(seccion) && seccion.find(']') == string_view::npos && nombre_valido(clave) &&
           clave.find('=') == string_view::npos && clave.find_first_of(";#[") != 0 && !con_salto(valor);
}

// What was found at the path. Only a regular file (links followed) within
// the bound is read or replaced: a FIFO would block the open, a device could
// be endless or be renamed over, a huge file is no hand-written one.
struct Leido {
    enum Estado { falta, leido, ilegible, no_regular, grande } estado = falta;
    std::string texto;
    struct stat st {};  // of the file read
};

Leido::Estado comprobar(const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return Leido::no_regular;
    return st.st_size > AlmacenIni::kMaximo ? Leido::grande : Leido::leido;
}

Leido leer_archivo(const QString& ruta) {
    Leido l;
    const QByteArray nombre = QFile::encodeName(ruta);
    // stat first: opening a FIFO would wait for a writer.
    struct stat st {};
    if (::stat(nombre.constData(), &st) != 0) {
        l.estado = errno == ENOENT || errno == ENOTDIR ? Leido::falta : Leido::ilegible;
        return l;
    }
    l.estado = comprobar(st);
    if (l.estado != Leido::leido) return l;
    // Non-blocking and checked again on the open file, in case the path
    // changed in between.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        l.estado = errno == ENOENT ? Leido::falta : Leido::ilegible;
        return l;
    }
    if (::fstat(fd, &l.st) != 0) l.estado = Leido::ilegible;
    else l.estado = comprobar(l.st);
    // One byte past the bound tells a file that grew meanwhile.
    constexpr std::size_t tope = static_cast<std::size_t>(AlmacenIni::kMaximo) + 1;
    if (l.estado == Leido::leido) l.texto.reserve(static_cast<std::size_t>(l.st.st_size));
    char buf[64 * 1024];
    while (l.estado == Leido::leido) {
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, tope - l.texto.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) l.estado = Leido::ilegible;
        if (n <= 0) break;
        l.texto.append(buf, static_cast<std::size_t>(n));
        if (l.texto.size() == tope) l.estado = Leido::grande;
    }
    ::close(fd);
    if (l.estado != Leido::leido) l.texto.clear();
    return l;
}

// The replacement keeps the replaced file's owner, group and mode: a run as
// root must not hand the user's file to root. Giving a file away is for root
// only; anyone else's replacement is theirs, as any new file.
void conservar_dueno(QSaveFile& f, const struct stat& st) {
    const int fd = f.handle();
    if (fd < 0) return;
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not root: at least the group, when the writer is in it.
        [[maybe_unused]] const int r = ::fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    }
    // After the chown, which clears set-user and set-group bits.
    ::fchmod(fd, st.st_mode & 07777);
}

// Whether what was found can be used; a path that is left alone is said once
// per store on standard error, since start-up alone reads several entries.
bool utilizable(Leido::Estado estado, const QString& ruta, bool& avisado) {
    if (estado != Leido::no_regular && estado != Leido::grande) return estado != Leido::ilegible;
    if (!avisado) {
        avisado = true;
        const std::string por_que = estado == Leido::grande
                                        ? "larger than " + std::to_string(AlmacenIni::kMaximo >> 20) + " MiB"
                                        : "not a regular file";
        std::fprintf(stderr, "ZT-Kelv: the settings file %s is %s; it is neither read nor written.\n",
                     QFile::encodeName(ruta).constData(), por_que.c_str());
    }
    return false;
}

// The raw text of an entry in the file's text; empty when it is not there.
std::string valor_guardado(const std::string& texto, const std::string& seccion, const std::string& clave) {
    const std::vector<Linea> ls = lineas(texto);
    const Hallazgo h = buscar(ls, seccion, clave);
    return h.entrada ? std::string(valor_de(texto, *h.entrada)) : std::string();
}

bool tomar(QLockFile& cerrojo) {
    cerrojo.setStaleLockTime(kCerrojoViejo);
    const QDeadlineTimer plazo(kEsperaCerrojo);
    // Short steps rather than QLockFile's own waits, which start at 100 ms.
    while (!cerrojo.tryLock(0)) {
        if (cerrojo.error() != QLockFile::LockFailedError || plazo.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

}  // namespace

AlmacenIni::AlmacenIni(QString ruta) : ruta_(std::move(ruta)) {}

std::string AlmacenIni::leer(const std::string& seccion, const std::string& clave) const {
    // No lock: a write replaces the file in one step.
    if (ruta_.isEmpty()) return {};
    const Leido l = leer_archivo(ruta_);
    if (!utilizable(l.estado, ruta_, avisado_)) return {};
    return valor_guardado(l.texto, seccion, clave);
}

bool AlmacenIni::escribir(const std::string& seccion, const std::string& clave, const std::string& valor) {
    return escribir_si(seccion, clave, valor, nullptr);
}

bool AlmacenIni::escribir_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                             const std::function<bool(const std::string&)>& condicion) {
    if (ruta_.isEmpty() || !escribible(seccion, clave, valor)) return false;
    if (!QDir().mkpath(QFileInfo(ruta_).absolutePath())) return false;
    QLockFile cerrojo(ruta_ + QStringLiteral(".lock"));
    if (!tomar(cerrojo)) return false;
    const Leido l = leer_archivo(ruta_);
    if (!utilizable(l.estado, ruta_, avisado_)) return false;
    const std::string& antes = l.texto;
    if (condicion && !condicion(valor_guardado(antes, seccion, clave))) return false;
    const std::string despues = con_valor(antes, seccion, clave, valor);
    if (despues == antes) return true;
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (l.estado == Leido::leido) conservar_dueno(f, l.st);
    const auto n = static_cast<qint64>(despues.size());
    return f.write(despues.data(), n) == n && f.commit();
}

}  // namespace kel
