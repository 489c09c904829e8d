#include <gtest/gtest.h>

#include "juego.h"

namespace kel::prueba {
namespace {

using Record = Juego;

TEST_F(Record, StoredOnlyWhenStrictlyHigher) {
    const struct {
        double puntos, record;
        int tope;
        const char* escrito;  // nullptr: nothing stored
        double despues;
    } casos[] = {{57, 40, 0, "57", 57}, {40, 40, 0, nullptr, 40}, {12, 40, 0, nullptr, 40},
                 {3, 40, 1, "999", 999}, {0, 999, 1, nullptr, 999}, {1, 0, 0, "1", 1}};
    for (const auto& c : casos) {
        f.ajustes.clear();  // the store holds no higher one
        f.escritos.clear();
        st.puntos = c.puntos;
        st.record_a = c.record;
        st.puntos_tope = c.tope;
        st.fin_juego = 1;
        k.entrar([&] { k.save_hiscore(); });
        if (c.escrito)
            EXPECT_EQ(f.escritos, std::vector<std::string>{std::string("HiScores/GameA=") + c.escrito});
        else
            EXPECT_TRUE(f.escritos.empty()) << c.puntos;
        EXPECT_EQ(st.record_a, c.despues);
        EXPECT_EQ(st.fin_juego, 0);
    }
}

TEST_F(Record, AHigherOneStoredByAnotherCopyIsKept) {
    // What the store holds when a game ends with 301, against the 40 this
    // copy read at its start; the reading rule decides, out of 0..999 is 0.
    const struct {
        const char* guardado;  // nullptr: no entry
        bool escrito;
    } casos[] = {{"700", false}, {"301", false},  {"301 points", false}, {"300.5", true}, {"1000", true},
                 {"-5", true},   {"abc", true},   {"", true},            {nullptr, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado ? c.guardado : "none");
        f.ajustes.clear();
        if (c.guardado) f.ajustes["HiScores/GameA"] = c.guardado;
        f.escritos.clear();
        st.puntos = 301;
        st.record_a = 40;
        st.puntos_tope = 0;
        st.fin_juego = 1;
        k.entrar([&] { k.save_hiscore(); });
        if (c.escrito) EXPECT_EQ(f.escritos, std::vector<std::string>{"HiScores/GameA=301"});
        else EXPECT_TRUE(f.escritos.empty());
        EXPECT_EQ(f.ajustes["HiScores/GameA"], c.escrito ? "301" : c.guardado);
        EXPECT_EQ(st.record_a, 301) << "this copy shows its own score as the record, as before";
    }
}

TEST_F(Record, ALongGameRollsOverAndStoresNineNineNine) {
    st.record_a = 500;
    armar();
    piloto(2000);  // plays until the score rolls over, then stops
    jugar();
    EXPECT_EQ(st.jugando, 0);
    EXPECT_EQ(st.puntos_tope, 1);
    EXPECT_EQ(st.record_a, 999);
    EXPECT_EQ(f.ajustes["HiScores/GameA"], "999");
    EXPECT_EQ(st.velocidad_ini, 220);
    EXPECT_EQ(st.placas, 0);

    // The next game starts clean, whatever the last one left.
    st.gota2 = 3;
    st.derramando = 1;
    armar();
    int gotas = -1, derramando = -1;
    en(f.ahora, [&] {
        gotas = st.gota1 + st.gota2 + st.gota3;
        derramando = st.derramando;
        k.salir();
    });
    EXPECT_FALSE(jugar());
    EXPECT_EQ(gotas, 0);
    EXPECT_EQ(derramando, 0);
}

TEST_F(Record, ExitInsideTheLastMissStoresNothing) {
    armar(2);
    st.vidas_arriba = 1;
    f.duracion["zt-pse1.dat"] = 300;
    // Exit is chosen during the miss pause (the drop is missed at 3380, its
    // sound plays from 3420 to 3720), handled when the pause pumps events.
    en(3800, [&] {
        st.puntos = 50;
        k.salir();
    });
    f.escritos.clear();
    EXPECT_FALSE(jugar());
    EXPECT_TRUE(f.terminando());
    EXPECT_EQ(f.escritos, std::vector<std::string>{"Setup/Use DirectionKeys=-1"});
    EXPECT_EQ(st.fin_juego, 0);
    EXPECT_EQ(st.record_a, 0);
    EXPECT_EQ(f.sonidos.back().archivo, "zt-pse1.dat") << "nothing runs after the exit";
    EXPECT_EQ(f.ahora, 3720 + 900);
}

TEST_F(Record, ExitAnsweredNoLetsTheGameGoOn) {
    armar(4);
    f.respuestas = {Respuesta::no};
    std::int64_t vuelta = 0;
    en(500, [&] {
        f.pausa_hasta(5000);  // the box stays open a while
        k.salir();
        vuelta = f.ahora;
    });
    EXPECT_TRUE(jugar());
    EXPECT_EQ(vuelta, 5000);
    EXPECT_FALSE(f.terminando());
    EXPECT_EQ(st.jugando, 0);  // played on to its end
    EXPECT_EQ(st.vidas_arriba, 0);
}

}  // namespace
}  // namespace kel::prueba
