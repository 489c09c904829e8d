// An ordinary user's run: what the user may not do (give a file a group
// they are not in, open root's lock) is refused and said, and a link that
// another user put in a sticky folder anyone may write is followed nowhere
// on the way, whatever the kernel's own rule is set to. The user is made by
// root; as anyone else these tests skip.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ayudas.h"

namespace {

using namespace prueba;

constexpr uid_t kUsuario = 65534, kOtro = 65533;

QByteArray n(const QString& ruta) { return QFile::encodeName(ruta); }

// A user's home, 0755 in a folder of root's.
struct CasaPropia : ::testing::Test {
    QTemporaryDir base;
    QString casa;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only root can run as another user";
        ASSERT_EQ(::chmod(n(base.path()), 0755), 0);
        casa = base.filePath("home");
        mio(casa, 0755);
    }

    // A folder of the user's.
    void mio(const QString& c, mode_t modo) const {
        ASSERT_TRUE(QDir().mkpath(c));
        ASSERT_EQ(::chown(n(c), kUsuario, kUsuario), 0);
        ASSERT_EQ(::chmod(n(c), modo), 0);
    }

    // The user's run: prints GameA, then stores the record 99.
    Salida correr(const QString& ruta) const {
        const std::string r = n(ruta).toStdString();
        return en_hijo(kUsuario, [&] {
            kel::AlmacenIni ini(r);
            std::printf("%s\n", ini.leer("HiScores", "GameA").c_str());
            std::fflush(stdout);
            return ini.escribir_si("HiScores", "GameA", "99", sobre(99)) ? 0 : 1;
        });
    }
};

TEST_F(CasaPropia, WhatTheUserCouldNotDoIsRefusedAndSaid) {
    const QString ruta = casa + "/.config/ZT-Kelv/ZT-Kelv.ini";
    mio(casa + "/.config/ZT-Kelv", 0755);
    const std::string r = ruta.toStdString();
    const struct {
        const char* que;
        std::function<void()> poner;
        std::string dice;
    } casos[] = {
        // A group the user is not in cannot be kept.
        {"a file of the user's in root's group",
         [&] { ::chown(n(ruta), kUsuario, 0), ::chmod(n(ruta), 0640); }, "Operation not permitted"},
        {"a lock of root's that the user may not open",
         [&] {
             ::chown(n(ruta), kUsuario, kUsuario);
             poner(ruta + ".lock", "");
             ::chmod(n(ruta + ".lock"), 0600);
         },
         "its lock " + r + ".lock cannot be opened (Permission denied)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        QFile::remove(ruta + ".lock");
        poner(ruta, "[HiScores]\nGameA=5\n");
        c.poner();
        const Huella h = huella(ruta);
        const Salida s = correr(ruta);
        EXPECT_EQ(s.out, "5\n");
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + r + " could not be written: " + c.dice + ".\n");
        EXPECT_EQ(huella(ruta), h);
        EXPECT_EQ(contenido(ruta), "[HiScores]\nGameA=5\n");
    }
}

TEST_F(CasaPropia, ALinkOfAnotherUserInASharedStickyFolderIsNotFollowed) {
    // The user's folders open to all, sticky, as /tmp is, and their own
    // settings elsewhere.
    const QString compartida = casa + "/shared", privada = casa + "/private";
    mio(compartida, 01777);
    mio(privada + "/ZT-Kelv", 0700);
    const QString archivo = privada + "/ZT-Kelv/ZT-Kelv.ini";
    poner(archivo, "; mine\n");
    ASSERT_EQ(::chown(n(archivo), kUsuario, kUsuario), 0);
    const struct {
        const char* que;
        QString enlace, a, ruta;
    } casos[] = {
        {"the file", compartida + "/ZT-Kelv.ini", archivo, compartida + "/ZT-Kelv.ini"},
        {"a folder on the way", compartida + "/ZT-Kelv", privada + "/ZT-Kelv", compartida + "/ZT-Kelv/ZT-Kelv.ini"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        ASSERT_EQ(::symlink(n(c.a), n(c.enlace)), 0);
        ASSERT_EQ(::lchown(n(c.enlace), kOtro, kOtro), 0);
        const Salida s = correr(c.ruta);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + c.ruta.toStdString() +
                             " cannot be read (Permission denied); it is neither read nor written.\n");
        EXPECT_EQ(contenido(archivo), "; mine\n");
        // The user's own link there is followed.
        ASSERT_EQ(::lchown(n(c.enlace), kUsuario, kUsuario), 0);
        const Salida t = correr(c.ruta);
        EXPECT_EQ(t.codigo, 0) << t.err;
        EXPECT_EQ(contenido(archivo), "; mine\n\n[HiScores]\nGameA=99\n");
        poner(archivo, "; mine\n");
        ASSERT_EQ(::unlink(n(c.enlace)), 0);
    }
}

}  // namespace
