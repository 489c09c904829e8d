// The settings file on the file systems users meet: tmpfs, a FAT image and
// an ext4 image mounted through FUSE. A user's run makes, rewrites and
// shares the file with other copies on each; a run as root keeps off FUSE,
// whose mounter can claim any owner. Mounting needs root, /dev/fuse and
// the tools; where one is missing the tests say so and skip.
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/vfs.h>

#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ayudas.h"

namespace {

using namespace prueba;

constexpr uid_t kUsuario = 65534;
constexpr long kFuse = 0x65735546, kTmpfs = 0x01021994;

QByteArray n(const QString& ruta) { return QFile::encodeName(ruta); }

struct Sistema {
    const char* nombre;
    long tipo;
    // Keeps the owners and modes it is given, and the text of a file
    // renamed over while someone reads it (fusefat loses it, whoever
    // renames).
    bool con_duenos;
    // Makes the image in `dir` and mounts it at `punto`; what went wrong.
    std::string (*montar)(const QString& dir, const QString& punto);
};

void PrintTo(const Sistema& s, std::ostream* os) { *os << s.nombre; }

// Runs a tool to its end; what went wrong.
std::string correr(const QString& programa, const QStringList& args) {
    if (QStandardPaths::findExecutable(programa, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}).isEmpty())
        return programa.toStdString() + " is not installed";
    QProcess p;
    p.start(QStandardPaths::findExecutable(programa, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return programa.toStdString() + " failed: " + p.readAllStandardError().toStdString();
    return {};
}

std::string imagen(const QString& ruta, int mib) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(qint64{mib} << 20)) return "no room for an image";
    return {};
}

const Sistema kSistemas[] = {
    {"tmpfs", kTmpfs, true,
     [](const QString&, const QString& punto) -> std::string {
         if (::mount("kel", n(punto).constData(), "tmpfs", 0, "size=16m,mode=0755") != 0)
             return std::string("no tmpfs can be mounted: ") + std::strerror(errno);
         return {};
     }},
    // Everything on it shows as the user's, 0700.
    {"FatFuse", kFuse, false,
     [](const QString& dir, const QString& punto) -> std::string {
         const QString img = dir + "/fat.img";
         std::string e = imagen(img, 16);
         if (e.empty()) e = correr("mkfs.vfat", {img});
         if (e.empty())
             e = correr("fusefat", {"-o", "rw+,allow_other,uid=65534,gid=65534,umask=0077", img, punto});
         return e;
     }},
    {"Ext4Fuse", kFuse, true,
     [](const QString& dir, const QString& punto) -> std::string {
         const QString img = dir + "/ext4.img";
         std::string e = imagen(img, 32);
         if (e.empty()) e = correr("mkfs.ext4", {"-q", "-F", img});
         if (e.empty()) e = correr("fuse2fs", {img, punto, "-o", "allow_other"});
         return e;
     }},
};

struct Montaje : ::testing::TestWithParam<Sistema> {
    QTemporaryDir dir;
    QString punto;
    bool montado = false;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "only root can mount a file system here";
        if (GetParam().tipo == kFuse && ::access("/dev/fuse", R_OK | W_OK) != 0)
            GTEST_SKIP() << "this machine has no /dev/fuse";
        ASSERT_EQ(::chmod(n(dir.path()), 0755), 0);
        punto = dir.filePath("mnt");
        ASSERT_TRUE(QDir().mkdir(punto));
        if (const std::string e = GetParam().montar(dir.path(), punto); !e.empty()) GTEST_SKIP() << e;
        // A FUSE daemon answers once it is up.
        QElapsedTimer reloj;
        reloj.start();
        struct statfs fs {};
        while (!(montado = ::statfs(n(punto), &fs) == 0 && fs.f_type == GetParam().tipo) && reloj.elapsed() < 10000)
            QThread::msleep(20);
        if (!montado) GTEST_SKIP() << GetParam().nombre << " said it mounted, and nothing is mounted";
        // The user's own folder where the file system has owners.
        ASSERT_TRUE(QDir().mkdir(punto + "/user"));
        if (GetParam().con_duenos) {
            ASSERT_EQ(::chown(n(punto + "/user"), kUsuario, kUsuario), 0);
            ASSERT_EQ(::chmod(n(punto + "/user"), 0700), 0);
        }
    }

    void TearDown() override {
        if (montado) ::umount2(n(punto), MNT_DETACH);
    }

    QString ruta() const { return punto + "/user/.config/ZT-Kelv/ZT-Kelv.ini"; }
};

INSTANTIATE_TEST_SUITE_P(AlmacenIni, Montaje, ::testing::ValuesIn(kSistemas),
                         [](const auto& p) { return std::string(p.param.nombre); });

TEST_P(Montaje, AUsersRunMakesAndRewritesTheFile) {
    const std::string r = n(ruta()).toStdString();
    const Salida s = en_hijo(kUsuario, [&] {
        kel::AlmacenIni ini(r);
        const bool nuevo = ini.escribir("General", "Viewed", "1");
        const bool otra = ini.escribir_si("HiScores", "GameA", "120", sobre(120));
        const bool menor = ini.escribir_si("HiScores", "GameA", "90", sobre(90));
        std::printf("%d%d%d %s\n", nuevo, otra, menor, ini.leer("HiScores", "GameA").c_str());
        return 0;
    });
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out, "110 120\n");
    EXPECT_EQ(contenido(ruta()), "[General]\nViewed=1\n\n[HiScores]\nGameA=120\n");
    EXPECT_EQ(QDir(punto + "/user/.config/ZT-Kelv").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"ZT-Kelv.ini", "ZT-Kelv.ini.lock"}));
}

// Copies that end their games at once, each storing rising records while
// the others replace the file under it, and reading it meanwhile where the
// file system keeps what is read.
TEST_P(Montaje, RacingCopiesKeepTheHighestRecord) {
    const std::string r = n(ruta()).toStdString();
    constexpr int kCopias = 8, kRecords = 120;  // records stay below 1000
    std::vector<pid_t> copias;
    std::vector<QByteArray> salidas;
    QTemporaryDir registros;
    for (int c = 0; c < kCopias; ++c) {
        const std::string registro = n(registros.filePath(QString::number(c))).toStdString();
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!std::freopen(registro.c_str(), "w", stderr)) ::_exit(4);
            if (::setgroups(0, nullptr) != 0 || ::setgid(kUsuario) != 0 || ::setuid(kUsuario) != 0) ::_exit(3);
            kel::AlmacenIni ini(r);
            for (int k = 1; k <= kRecords; ++k) {
                const std::string v = std::to_string(k * kCopias + c);
                ini.escribir_si("HiScores", "GameA", v, sobre(k * kCopias + c));
                if (GetParam().con_duenos) ini.leer("HiScores", "GameA");
            }
            std::fflush(stderr);
            ::_exit(0);
        }
        copias.push_back(pid);
    }
    for (const pid_t pid : copias) {
        int estado = 0;
        ::waitpid(pid, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    for (int c = 0; c < kCopias; ++c) EXPECT_EQ(contenido(registros.filePath(QString::number(c))), "") << "copy " << c;
    EXPECT_EQ(contenido(ruta()), "[HiScores]\nGameA=" + std::to_string(kRecords * kCopias + kCopias - 1) + "\n");
}

TEST_P(Montaje, ARunAsRootKeepsOffFUSE) {
    // A folder of root's alone, as far as the file system says.
    const QString suya = punto + "/root";
    ASSERT_TRUE(QDir().mkdir(suya));
    ::chmod(n(suya), 0700);
    const QString ruta = suya + "/ZT-Kelv.ini";
    const std::string r = n(ruta).toStdString();
    const Salida s = en_hijo(0, [&] {
        kel::AlmacenIni ini(r);
        return ini.escribir("General", "Viewed", "1") ? 0 : 1;
    });
    if (GetParam().tipo != kFuse) {
        EXPECT_EQ(s.codigo, 0) << s.err;
        EXPECT_EQ(contenido(ruta), "[General]\nViewed=1\n");
        return;
    }
    // Refused at the mount, whoever it says its folders are.
    EXPECT_EQ(s.codigo, 1);
    EXPECT_EQ(s.err, "ZT-Kelv: the settings file " + r + " lies in " + punto.toStdString() +
                         ", which someone other than root may change; a run as root neither reads nor writes it.\n");
    EXPECT_EQ(contenido(ruta), "<missing>");
}

}  // namespace
