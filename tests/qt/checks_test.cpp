// The program's run on the real platform: a failed start-up check answered
// in its box ends it with status 1 before the window shows, and says why on
// standard error too; the command line keeps the options Qt takes for its own.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/main_window.h"
#include "qt/programa.h"
#include "qt/qt_platform.h"
#include "settings/ruta.h"

namespace {

// The real platform, with its data folder somewhere else.
class PlataformaEn : public kel::PlataformaQt {
public:
    explicit PlataformaEn(QString carpeta) : carpeta_(std::move(carpeta)) {}
    std::string carpeta_programa() override { return carpeta_.toStdString(); }

private:
    QString carpeta_;
};

// What a person sees of a run: the boxes (each answered OK) and whether the
// main window showed; once it shows, it is closed.
struct Corrida {
    int estado = -1;
    QStringList textos, titulos;
    std::vector<QMessageBox::Icon> iconos;
    bool ventana_vista = false;

    explicit Corrida(kel::PlataformaQt& pf) {
        QElapsedTimer desde;
        desde.start();
        QTimer vigia;
        QObject::connect(&vigia, &QTimer::timeout, [&] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos << caja->text();
                titulos << caja->windowTitle();
                iconos.push_back(caja->icon());
                caja->button(QMessageBox::Ok)->click();
                return;
            }
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!dynamic_cast<kel::Ventana*>(w) || !w->isVisible()) continue;
                ventana_vista = true;
                w->close();
            }
            if (desde.elapsed() > 10000) QApplication::closeAllWindows();  // never hang the run
        });
        vigia.start(10);
        estado = kel::correr_programa(pf);
    }
};

class Programa : public ::testing::Test {
protected:
    QTemporaryDir datos, ajustes;
    QByteArray config_antes = qgetenv("XDG_CONFIG_HOME");

    void SetUp() override {
        // A settings store of its own, to see that a failed start writes nothing.
        qputenv("XDG_CONFIG_HOME", ajustes.path().toLocal8Bit());
        // Four of the five sounds, in other letter cases; the fifth name is a folder.
        for (const char* nombre : {"zt-ps1.dat", "ZT-PS2.DAT", "Zt-Ps3.dAt", "ZT-Pse1.Dat"}) {
            QFile f(datos.filePath(nombre));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(datos.path()).mkdir("ZT-Pst1.Dat"));
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", config_antes); }
};

TEST_F(Programa, AMissingSoundEndsTheStartWithStatusOne) {
    PlataformaEn pf(datos.path());
    const Corrida c(pf);
    EXPECT_EQ(c.estado, 1);
    EXPECT_FALSE(c.ventana_vista);
    ASSERT_EQ(c.textos.size(), 1);
    EXPECT_EQ(c.textos[0], "Unable to initialize program\n\n"
                           "The following files must exist in the specified directory:\n" +
                               datos.path() +
                               "/\n\nZT-Ps1.Dat\nZT-Ps2.Dat\nZT-Ps3.Dat\nZT-Pse1.Dat\nZT-Pst1.Dat\n");
    EXPECT_EQ(c.titulos[0], "Quorvane Kelvaro Simulator");
    EXPECT_EQ(c.iconos[0], QMessageBox::Critical);
    EXPECT_FALSE(QFile::exists(QFile::decodeName(kel::ruta_ajustes().c_str()))) << "nothing stored";
}

TEST_F(Programa, WithEverySoundItRunsUntilTheWindowClosesWithStatusZero) {
    // The offscreen screen (800 x 800, 32 bits, 96 dpi) passes the display check.
    PlataformaEn pf(datos.path());
    const kel::Monitor m = pf.monitor();
    EXPECT_GE(m.ancho, 800);
    EXPECT_GE(m.alto, 600);
    EXPECT_GE(m.bits, 16);
    EXPECT_DOUBLE_EQ(m.twips_x, 15);
    EXPECT_DOUBLE_EQ(m.twips_y, 15);

    ASSERT_TRUE(QDir(datos.path()).rmdir("ZT-Pst1.Dat"));
    QFile f(datos.filePath("zt-pst1.DAT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    pf.escribir_ajuste("General", "Viewed", "1");
    const Corrida c(pf);
    EXPECT_EQ(c.estado, 0);
    EXPECT_TRUE(c.ventana_vista);
    EXPECT_TRUE(c.textos.empty()) << c.textos.join("|").toStdString();
}

// The real program on screens it refuses, made by the offscreen platform:
// the reason is on standard error, under the program's name and with plain
// line breaks, while its box still waits for an answer.
TEST(ProgramaReal, AFailedCheckSaysWhyOnStandardError) {
    const struct {
        const char* que;
        int ancho, alto, dpi;
        QByteArray dice;
    } casos[] = {
        {"640 x 480", 640, 480, 96,
         "ZT-Kelv: You need 800*600 with 16bits color depth or higher resolution to run this program.\n"},
        {"large fonts", 1024, 768, 120,
         "ZT-Kelv: This program only works with small fonts!\n"
         "Please, change you display configuration and try again\n"},
    };
    QTemporaryDir dir;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.que);
        const QString config = dir.filePath("pantalla.json");
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1, "height": %2, "logicalDpi": %3}]})")
                    .arg(c.ancho)
                    .arg(c.alto)
                    .arg(c.dpi)
                    .toUtf8());
        f.close();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        e.insert("QT_ENABLE_HIGHDPI_SCALING", "0");  // the dpi as it is, not scaled back to 96
        e.insert("XDG_CONFIG_HOME", dir.path());
        QProcess p;
        p.setProcessEnvironment(e);
        p.setReadChannel(QProcess::StandardError);
        p.start(KEL_PROGRAMA, {});
        QByteArray err;
        QElapsedTimer desde;
        desde.start();
        while (!err.contains(c.dice) && p.state() != QProcess::NotRunning && desde.elapsed() < 10000) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        EXPECT_TRUE(err.contains(c.dice)) << err.toStdString();
        EXPECT_EQ(p.state(), QProcess::Running) << "its box waits for an answer";
        p.kill();
        p.waitForFinished(5000);
    }
}

TEST(LineaDeComandos, TheRawLineKeepsQtsOwnOptions) {
    const std::pair<std::vector<const char*>, std::string> casos[] = {
        {{}, ""},
        {{"/truga"}, "/truga"},
        {{"/truga", "-style", "fusion"}, "/truga -style fusion"},
        {{"-reverse", "/truga"}, "-reverse /truga"},
        {{"/TRUGA", "-platform", "offscreen"}, "/TRUGA -platform offscreen"},
        {{"a b", ""}, "a b "},
    };
    for (const auto& [args, linea] : casos) {
        std::vector<char*> argv = {const_cast<char*>("ZT-Kelv")};
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        kel::PlataformaQt pf;
        pf.poner_linea_comandos(kel::linea_de(static_cast<int>(argv.size()), argv.data()));
        EXPECT_EQ(pf.linea_comandos(), linea);
    }
    EXPECT_EQ(kel::PlataformaQt().linea_comandos(), "") << "none until it is given";
}

}  // namespace
