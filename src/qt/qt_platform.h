// The platform of the real program: Qt's event loop, clocks and dialogs,
// SDL's sound, an INI file of settings.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QTimer>
#include <memory>
#include <random>

#include "platform.h"
#include "qt/despertador.h"
#include "settings/ini_store.h"
#include "qt/sdl_sound.h"

class QMenu;

namespace kel {

class Cara;

// Message text with its old LF CR line breaks made plain.
QString texto_mensaje(const std::string& texto);

class PlataformaQt : public Plataforma {
public:
    PlataformaQt();
    ~PlataformaQt() override;

    // The face that despachar() and esperar_evento() bring up to date.
    void poner_cara(Cara* cara) { cara_ = cara; }

    std::int64_t reloj_ms() override;
    HoraDelDia hora_del_dia() override;
    void despachar() override;
    void esperar_evento(std::int64_t hasta) override;
    void pausa_hasta(std::int64_t hasta) override;
    void sonar(const std::string& ruta, int modo) override;
    Respuesta mensaje(const Mensaje& m) override;
    void avisar_en_consola(const std::string& texto) override;
    std::string leer_ajuste(const std::string& seccion, const std::string& clave) override;
    bool escribir_ajuste(const std::string& seccion, const std::string& clave,
                         const std::string& valor) override;
    bool escribir_ajuste_si(const std::string& seccion, const std::string& clave, const std::string& valor,
                            const std::function<bool(const std::string&)>& condicion) override;
    void repintar_ya(const Segmento& s) override;
    std::string carpeta_programa() override;
    std::string linea_comandos() override;
    void tim_fuego(bool encendido) override;
    int menu_emergente(const std::vector<ItemMenu>& items, int x, int y) override;
    void posicion_ventana(int& left, int& top) override;
    void mostrar_acerca(kelabout& caja) override;
    void abrir_web(const std::string& url) override;
    std::string pedir_texto(const std::string& prompt) override;
    std::string titulo_ventana() override;
    void poner_titulo_ventana(const std::string& titulo) override;
    void poner_top_ventana(int top) override;
    void poner_tamano_ventana(int ancho, int alto) override;
    bool ventana_normal() override;
    void mover_ventana() override;
    void terminar() override;
    bool terminando() const override;
    void sembrar(double semilla) override;
    double azar() override;

    // The command line as it was typed, Qt's own options included; the
    // program hands it over before QApplication takes those out. Empty
    // until it is given.
    void poner_linea_comandos(std::string linea) { linea_ = std::move(linea); }
    Monitor monitor() override;
    std::string buscar_archivo(const std::string& ruta) override;

    // The face's tick as it runs, to be looked at: its kind, interval, state.
    const QTimer& tic() const { return tic_; }

private:
    Cara* cara_ = nullptr;
    QElapsedTimer reloj_;
    Despertador despertador_;  // wakes esperar_evento at its deadline
    QTimer tic_;               // the face's periodic tick
    std::unique_ptr<QMenu> menu_;
    bool terminando_ = false;
    std::mt19937_64 azar_;
    AlmacenIni ajustes_;
    SdlSonido sonido_;
    std::string linea_;
};

}  // namespace kel
