// A platform for tests: a virtual clock that moves only when the core waits,
// pauses or plays a sound to its end; a scripted queue of window events
// delivered in time order when the core dispatches; sounds and dialogs
// recorded, dialogs answered from a script; settings in memory.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform.h"

namespace kel::prueba {

class FakePlataforma : public Plataforma {
public:
    struct Sonido {
        std::int64_t t;
        std::string archivo;  // the file name, without the folder
        int modo;
        bool sonado;  // false: dropped, or its file is missing
    };

    // The scripted window events.
    void en(std::int64_t t, std::function<void()> handler);
    std::size_t pendientes() const { return eventos_.size(); }
    // The window's own event loop, idle between handlers: runs every event
    // and tick due until the virtual clock reaches `hasta`.
    void correr(std::int64_t hasta);

    // The tick timer: ticks so far, and whether it runs.
    static constexpr std::int64_t kTic = 988;
    int tics = 0;
    bool tic_activo = false;
    std::int64_t proximo_tic = 0;

    // How long the user keeps each modal box, menu or about box open; the
    // ticks due meanwhile run inside it, the scripted input waits.
    std::int64_t en_caja_ms = 0;

    struct Menu {
        std::int64_t t;
        std::vector<ItemMenu> items;
        int x, y;
    };
    std::vector<Menu> menus;
    std::deque<int> elecciones;  // the items chosen in the next menus; default none (-1)
    std::function<void(kelabout&)> en_acerca;  // what the user does in the about box
    int acercas = 0;
    std::vector<std::string> webs;
    int ventana_left = 0, ventana_top = 0;

    std::vector<std::string> prompts;
    std::deque<std::string> textos;  // what the user types in the next input boxes; default: Cancel
    std::string titulo = "Quorvane Kelvaro Simulator (Beta)";
    std::vector<int> tops;  // every Top set, in order
    int ventana_ancho = 0, ventana_alto = 0;
    bool normal = true;
    int arrastres = 0;
    std::int64_t arrastre_ms = 0;  // how long each drag lasts

    std::int64_t ahora = 0;
    int despachos = 0;  // dispatch passes so far
    HoraDelDia hora{10, 9, 8, 0};  // the time of day when the virtual clock reads 0
    std::string carpeta = "/kel";
    std::string linea;

    std::vector<Sonido> sonidos;
    std::function<void(const Sonido&)> al_sonar;  // sees each request as it is made
    std::map<std::string, std::int64_t> duracion;  // by lower-case name; default 50 ms
    std::set<std::string> faltan;                  // lower-case names of missing files
    std::string sonando;                           // lower-case name, while it plays
    std::int64_t fin_sonido = 0;

    std::vector<Mensaje> mensajes;
    std::vector<std::string> avisos;  // texts said on standard error, as given
    std::deque<Respuesta> respuestas;  // answers to the next boxes; default: the box's default

    std::map<std::string, std::string> ajustes;  // "Section/Key"
    bool escritura_falla = false;
    std::vector<std::string> escritos;  // "Section/Key=value", in order

    std::vector<const Segmento*> repintados;
    std::deque<double> azares;  // next draws; then `azar_fijo`
    double azar_fijo = 0.0;
    double semilla = -1;
    bool cerrado = false;

    // Plataforma
    std::int64_t reloj_ms() override { return ahora; }
    HoraDelDia hora_del_dia() override;
    void despachar() override;
    void esperar_evento(std::int64_t hasta) override;
    void pausa_hasta(std::int64_t hasta) override;
    void sonar(const std::string& ruta, int modo) override;
    Respuesta mensaje(const Mensaje& m) override;
    void avisar_en_consola(const std::string& texto) override { avisos.push_back(texto); }
    std::string leer_ajuste(const std::string& seccion, const std::string& clave) override;
    bool escribir_ajuste(const std::string& seccion, const std::string& clave,
                         const std::string& valor) override;
    bool escribir_ajuste_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                            const std::function<bool(const std::string&)>& condicion) override;
    void repintar_ya(const Segmento& s) override { repintados.push_back(&s); }
    std::string carpeta_programa() override { return carpeta; }
    std::string linea_comandos() override { return linea; }
    void tim_fuego(bool encendido) override;
    int menu_emergente(const std::vector<ItemMenu>& items, int x, int y) override;
    void posicion_ventana(int& left, int& top) override {
        left = ventana_left;
        top = ventana_top;
    }
    void mostrar_acerca(kelabout& caja) override;
    void abrir_web(const std::string& url) override { webs.push_back(url); }
    std::string pedir_texto(const std::string& prompt) override;
    std::string titulo_ventana() override { return titulo; }
    void poner_titulo_ventana(const std::string& t) override { titulo = t; }
    void poner_top_ventana(int top) override {
        tops.push_back(top);
        ventana_top = top;
    }
    void poner_tamano_ventana(int ancho, int alto) override {
        ventana_ancho = ancho;
        ventana_alto = alto;
    }
    bool ventana_normal() override { return normal; }
    void mover_ventana() override;
    void terminar() override { cerrado = true; }
    bool terminando() const override { return cerrado; }
    void sembrar(double s) override { semilla = s; }
    double azar() override;

    // Names of the sounds that really played, in order.
    std::vector<std::string> sonados() const;

    // The screen start-up sees: 1024 x 768, 32 bits, 96 dpi. A file is found
    // in any letter case unless its name is in `faltan`.
    Monitor mon{1024, 768, 32, 15, 15};
    Monitor monitor() override { return mon; }
    std::string buscar_archivo(const std::string& ruta) override;

private:
    // The time of the next scripted event or tick; -1 when there is none.
    std::int64_t siguiente(bool con_eventos) const;
    void tic();
    void modal(std::int64_t ms);
    std::multimap<std::int64_t, std::function<void()>> eventos_;
};

}  // namespace kel::prueba
