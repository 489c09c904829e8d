#include "qt/teclado.h"

// xcb's XKB header names a field `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

namespace kel {

namespace {

// The letter or digit of one level of a key, 0 for anything else.
int codigo_nivel(xkb_keymap* mapa, xkb_keycode_t k, xkb_layout_index_t g, xkb_level_index_t n) {
    const xkb_keysym_t* syms = nullptr;
    const int cuantos = xkb_keymap_key_get_syms_by_level(mapa, k, g, n, &syms);
    for (int i = 0; i < cuantos; ++i) {
        const xkb_keysym_t s = syms[i];
        if (s >= XKB_KEY_a && s <= XKB_KEY_z) return static_cast<int>('A' + (s - XKB_KEY_a));
        if (s >= XKB_KEY_A && s <= XKB_KEY_Z) return static_cast<int>(s);
        if (s >= XKB_KEY_0 && s <= XKB_KEY_9) return static_cast<int>(s);
    }
    return 0;
}

int codigo_grupo(xkb_keymap* mapa, xkb_keycode_t k, xkb_layout_index_t g) {
    const xkb_level_index_t niveles = xkb_keymap_num_levels_for_key(mapa, k, g);
    for (xkb_level_index_t n = 0; n < niveles; ++n)
        if (const int c = codigo_nivel(mapa, k, g, n)) return c;
    return 0;
}

}  // namespace

xkb_keymap* mapa_de_nombres(xkb_context* ctx, const char* distribuciones) {
    xkb_rule_names nombres{};
    nombres.rules = "evdev";
    nombres.model = "pc105";
    nombres.layout = distribuciones;
    return xkb_keymap_new_from_names(ctx, &nombres, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

int codigo_por_mapa(xkb_keymap* mapa, unsigned keycode, unsigned grupo) {
    if (!mapa || !xkb_keycode_is_legal_x11(keycode)) return 0;
    const xkb_layout_index_t grupos = xkb_keymap_num_layouts_for_key(mapa, keycode);
    if (grupos == 0) return 0;
    // A group beyond the key's own wraps round, as the server does.
    const xkb_layout_index_t activo = grupo % grupos;
    if (const int c = codigo_grupo(mapa, keycode, activo)) return c;
    // A layout without Latin letters (Cyrillic, say) keeps the letters of
    // the other layouts of the same keyboard.
    for (xkb_layout_index_t g = 0; g < grupos; ++g)
        if (g != activo)
            if (const int c = codigo_grupo(mapa, keycode, g)) return c;
    return 0;
}

int codigo_por_tecla(const QKeyEvent& e) {
    const int k = e.key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // letters: their capital's code
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
    switch (k) {
        case Qt::Key_Escape: return 27;
        case Qt::Key_Menu: return 93;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Space: return 32;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        default: return 0;
    }
}

int caracter(const QKeyEvent& e) {
    if (e.modifiers() & (Qt::AltModifier | Qt::MetaModifier)) return 0;
    const QString texto = e.text();
    return texto.size() == 1 && texto[0].unicode() < 256 ? texto[0].unicode() : 0;
}

struct Teclado::Impl : QAbstractNativeEventFilter {
    xkb_context* ctx = nullptr;
    xkb_keymap* mapa = nullptr;
    xcb_connection_t* x = nullptr;  // Qt's own connection, when on X11
    std::int32_t dispositivo = -1;
    std::uint8_t primer_evento_xkb = 0;
    bool caducado = false;  // the server's map changed since it was read
    bool detectable = false;
    bool fila_por_sitio = false;
    // The code each held key went down with, by the key's place (its native
    // scan code), or where the platform gives no place by its Qt key, the
    // keypad's apart.
    std::unordered_map<std::uint64_t, int> abajo;

    static std::uint64_t tecla(const QKeyEvent& e) {
        if (e.nativeScanCode() != 0) return e.nativeScanCode();
        const std::uint64_t teclado = e.modifiers() & Qt::KeypadModifier ? 2 : 1;
        return teclado << 32 | static_cast<std::uint32_t>(e.key());
    }

    int leer(const QKeyEvent& e) {
        // With Num Lock off the keypad's 4, 6, 8 and 2 are the arrows, as
        // they are to the platform; its digits and other keys work nothing.
        if (e.modifiers() & Qt::KeypadModifier) {
            const int k = e.key();
            return k == Qt::Key_Left || k == Qt::Key_Up || k == Qt::Key_Right || k == Qt::Key_Down
                       ? codigo_por_tecla(e)
                       : 0;
        }
        if (caducado) leer_mapa_x11();
        const unsigned sitio = e.nativeScanCode();
        // On X11 the native scan code is the key's X keycode, and the
        // state's bits 13 and 14 hold the layout group that typed it.
        if (mapa && sitio != 0)
            if (const int c = codigo_por_mapa(mapa, sitio, (e.nativeModifiers() >> 13) & 3u)) return c;
        // Wayland numbers the keys as X does, the kernel's code plus 8, and
        // gives us no map: the digit row is 10 (1) to 19 (0) on every
        // keyboard, whatever the layout puts on it.
        if (fila_por_sitio && sitio >= 10 && sitio <= 19)
            return sitio == 19 ? '0' : static_cast<int>('1' + (sitio - 10));
        return codigo_por_tecla(e);
    }

    ~Impl() override {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->removeNativeEventFilter(this);
        xkb_keymap_unref(mapa);
        xkb_context_unref(ctx);
    }

    void abrir_x11() {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return;
        x = x11->connection();
        if (!xkb_x11_setup_xkb_extension(x, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                         XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr,
                                         &primer_evento_xkb, nullptr)) {
            x = nullptr;
            return;
        }
        dispositivo = xkb_x11_get_core_keyboard_device_id(x);
        leer_mapa_x11();
        // Without this the server sends a release before every repeat, and
        // Qt can pair the two only when both have already arrived.
        const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        xcb_generic_error_t* error = nullptr;
        auto* r = xcb_xkb_per_client_flags_reply(
            x, xcb_xkb_per_client_flags(x, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), &error);
        detectable = r && (r->supported & flag) && (r->value & flag);
        std::free(r);
        std::free(error);
        // Qt listens to the map's changes on this connection: so do we.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->installNativeEventFilter(this);
    }

    void leer_mapa_x11() {
        caducado = false;
        if (!x || dispositivo < 0) return;
        if (xkb_keymap* nuevo = xkb_x11_keymap_new_from_device(ctx, x, dispositivo, XKB_KEYMAP_COMPILE_NO_FLAGS)) {
            xkb_keymap_unref(mapa);
            mapa = nuevo;
        }
    }

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo != "xcb_generic_event_t" || !mensaje) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(mensaje);
        if ((e->response_type & 0x7f) != primer_evento_xkb) return false;
        // Every XKB event carries its own kind in the second byte.
        const std::uint8_t clase = reinterpret_cast<const std::uint8_t*>(e)[1];
        if (clase == XCB_XKB_NEW_KEYBOARD_NOTIFY || clase == XCB_XKB_MAP_NOTIFY) caducado = true;
        return false;
    }
};

Teclado::Teclado(const char* plataforma) : d_(std::make_unique<Impl>()) {
    const QString nombre = plataforma ? QString::fromLatin1(plataforma) : QGuiApplication::platformName();
    d_->ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (d_->ctx && nombre == QLatin1String("xcb")) d_->abrir_x11();
    d_->fila_por_sitio = nombre.startsWith(QLatin1String("wayland"));
}

Teclado::~Teclado() = default;

bool Teclado::repeticion_detectable() const { return d_->detectable; }

void Teclado::usar_mapa(const char* distribuciones) {
    if (!d_->ctx) return;
    if (xkb_keymap* nuevo = mapa_de_nombres(d_->ctx, distribuciones)) {
        xkb_keymap_unref(d_->mapa);
        d_->mapa = nuevo;
        d_->x = nullptr;  // this map stays
    }
}

int Teclado::codigo(const QKeyEvent& e) {
    auto& abajo = d_->abajo;
    const auto tenida = abajo.find(Impl::tecla(e));
    if (e.type() == QEvent::KeyRelease) {
        // Let go while the window did not see it go down: as it is now.
        if (tenida == abajo.end()) return d_->leer(e);
        const int c = tenida->second;
        // Where the server sends each repeat as a release and a press, Qt
        // marks the release: the key is still down.
        if (!e.isAutoRepeat()) abajo.erase(tenida);
        return c;
    }
    // A repeat, marked or not.
    if (tenida != abajo.end()) return tenida->second;
    const int c = d_->leer(e);
    abajo.emplace(Impl::tecla(e), c);
    return c;
}

void Teclado::olvidar(const QKeyEvent& e) { d_->abajo.erase(Impl::tecla(e)); }

void Teclado::olvidar_todas() { d_->abajo.clear(); }

}  // namespace kel
