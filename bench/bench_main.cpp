// Two figures to compare runs by: how late the real waits of a game end and
// what they cost the processor, and what a long game costs when it runs
// headless on the virtual clock.
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fake/fake_platform.h"
#include "fake/piloto.h"
#include "kelvaro.h"
#include "qt/qt_platform.h"

namespace {

double cpu_ms() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
}

void esperas(int veces, double ms) {
    kel::PlataformaQt plataforma;
    kel::Kelvaro k(plataforma);
    using reloj = std::chrono::steady_clock;
    std::vector<double> tarde;
    const double cpu0 = cpu_ms();
    const auto t0 = reloj::now();
    for (int i = 0; i < veces; ++i) {
        // Start on a fresh tick of the wait clock, so its deadline is exact.
        const auto tic = plataforma.reloj_ms();
        while (plataforma.reloj_ms() == tic) {}
        const auto inicio = reloj::now();
        k.esperar(ms);
        tarde.push_back(std::chrono::duration<double, std::milli>(reloj::now() - inicio).count() - ms);
    }
    const double pared = std::chrono::duration<double, std::milli>(reloj::now() - t0).count();
    const double cpu = cpu_ms() - cpu0;
    std::sort(tarde.begin(), tarde.end());
    const auto p = [&](double q) { return tarde[std::min(tarde.size() - 1, std::size_t(q * tarde.size()))]; };
    std::printf("waits: %d x %.0f ms, overshoot ms median %.2f p99 %.2f max %.2f, cpu %.1f %% of one core\n",
                veces, ms, p(0.5), p(0.99), tarde.back(), 100 * cpu / pared);
}

void partida(double puntos) {
    kel::prueba::FakePlataforma f;
    f.ajustes.emplace("General/Viewed", "1");
    kel::Kelvaro k(f);
    kel::prueba::Piloto piloto(k, f);
    k.entrar([&] { k.Form_Load(); });
    int sonidos_punto = 0;
    f.al_sonar = [&](const kel::prueba::FakePlataforma::Sonido& s) { sonidos_punto += s.archivo == "zt-pst1.dat"; };
    const double cpu0 = cpu_ms();
    piloto.armar();
    piloto.jugar(puntos);
    k.entrar([&] { k.Run_game_KEL(); });
    std::printf("headless game: %d points, cpu %.1f ms\n", sonidos_punto, cpu_ms() - cpu0);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int veces = argc > 1 ? std::atoi(argv[1]) : 200;
    esperas(veces, 220);
    partida(1000);
    return 0;
}
