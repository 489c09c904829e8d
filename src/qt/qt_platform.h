// The platform of the real program: Qt's event loop, clocks and dialogs,
// SDL's sound, an INI file of settings.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <random>

#include "platform.h"
#include "qt/despertador.h"
#include "qt/sdl_sound.h"

namespace kel {

class Cara;

// Message text with its old LF CR line breaks made plain.
QString texto_mensaje(const std::string& texto);

class PlataformaQt : public Plataforma {
public:
    PlataformaQt();

    // The face that despachar() and esperar_evento() bring up to date.
    void poner_cara(Cara* cara) { cara_ = cara; }

    std::int64_t reloj_ms() override;
    HoraDelDia hora_del_dia() override;
    void despachar() override;
    void esperar_evento(std::int64_t hasta) override;
    void pausa_hasta(std::int64_t hasta) override;
    void sonar(const std::string& ruta, int modo) override;
    Respuesta mensaje(const Mensaje& m) override;
    std::string leer_ajuste(const std::string& seccion, const std::string& clave) override;
    bool escribir_ajuste(const std::string& seccion, const std::string& clave,
                         const std::string& valor) override;
    void repintar_ya(const Segmento& s) override;
    std::string carpeta_programa() override;
    std::string linea_comandos() override;
    void terminar() override;
    bool terminando() const override;
    void sembrar(double semilla) override;
    double azar() override;

private:
    Cara* cara_ = nullptr;
    QElapsedTimer reloj_;
    Despertador despertador_;  // wakes esperar_evento at its deadline
    bool terminando_ = false;
    std::mt19937_64 azar_;
    SdlSonido sonido_;
};

}  // namespace kel
