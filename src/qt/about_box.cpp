#include "qt/about_box.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <initializer_list>

#include "about/kelabout.h"
#include "screen/segmentos.h"
#include "comun/textos.h"

namespace kel {

namespace {

// A place of the design, twips, as pixels.
QRect twips(int left, int top, int ancho, int alto) { return {px(left), px(top), px(ancho), px(alto)}; }

// The designed faces, at the pixel size their points have on a 96 dpi screen,
// so that the text keeps its fit in the boxes on any screen. The first family
// found is used; Liberation Sans has Arial's metrics and is close to MS Sans
// Serif and System.
QFont letra(std::initializer_list<QString> familias, int pixeles) {
    QFont f;
    f.setFamilies(QStringList(familias));
    f.setPixelSize(pixeles);
    return f;
}
const QString kLiberation = QStringLiteral("Liberation Sans");
const QString kDejaVu = QStringLiteral("DejaVu Sans");

// An element whose mouse input changes nothing. Without mouse tracking the
// moves over it stop there already; this keeps its clicks from the element
// beneath as well.
template <class W>
W* mudo(W* w) {
    w->setAttribute(Qt::WA_NoMousePropagation);
    return w;
}

// A picture panel with the standard sunken border. Returns its inside, where
// its own elements stand, cut at the border. The border is not part of the
// panel for the mouse either.
QWidget* panel(QWidget* padre, const char* nombre, QRect r) {
    auto* borde = mudo(new QFrame(padre));
    borde->setObjectName(QLatin1String(nombre));
    borde->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    borde->setGeometry(r);
    auto* dentro = new QWidget(borde);
    dentro->setGeometry(borde->contentsRect());
    return dentro;
}

// A frame without caption: an etched line around it.
QFrame* marco(QWidget* padre, const char* nombre, QRect r) {
    auto* f = new QFrame(padre);
    f->setObjectName(QLatin1String(nombre));
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setGeometry(r);
    return f;
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, QRect r) {
    auto* l = mudo(new QLabel(texto, padre));
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(r);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(p);
    return l;
}

QLabel* imagen(QWidget* padre, const char* nombre, const QPixmap& pm, QRect r) {
    auto* l = mudo(new QLabel(padre));
    l->setObjectName(QLatin1String(nombre));
    l->setGeometry(r);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setPixmap(pm);
    return l;
}

}  // namespace

CajaAcerca::CajaAcerca(kelabout& caja, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), caja_(caja) {
    setWindowTitle(QStringLiteral("About..."));
    setFixedSize(px(kelabout::kAncho), px(kelabout::kAlto));
    // Where the model puts it, even partly off the screen.
    move(px(caja_.Left), px(caja_.Top));
    setFont(letra({QStringLiteral("MS Sans Serif"), kLiberation, kDejaVu}, 11));  // 8.25 pt
    const qreal dpr = devicePixelRatioF();

    QFrame* frame3d1 = marco(this, "Frame3D1", twips(60, -60, 4275, 3075));
    // The maker's logo is disabled in the design: it ignores the mouse. It is
    // not greyed, so it stays enabled here and only swallows its input.
    imagen(frame3d1, "Image1", arte_.figura("qrb_logo", dpr), twips(1620, 210, 1035, 645));
    imagen(frame3d1, "Image2", arte_.figura("about_bucket", dpr), twips(2655, 290, 480, 480));

    QFrame* frame1 = marco(frame3d1, "Frame1", twips(120, 855, 4035, 1335));
    QWidget* picture1 = panel(frame1, "Picture1", twips(180, 420, 675, 675));
    imagen(picture1, "Picture2", arte_.figura("icon", dpr), twips(60, 60, 495, 495));
    etiqueta(frame1, "Label6", QString::fromUtf8(kTitulo), twips(960, 240, 2175, 195));
    etiqueta(frame1, "Label1", QStringLiteral("(Beta)"), twips(1140, 460, 1815, 195))
        ->setFont(letra({QStringLiteral("Arial"), kLiberation, kDejaVu}, 9));  // 6.75 pt
    etiqueta(frame1, "Label4", QString::fromStdString(caja_.Label4), twips(900, 720, 2235, 195));
    etiqueta(frame1, "Label5", QStringLiteral("Made in Corvella, Spain"), twips(960, 1020, 2175, 195));

    QWidget* picture4 = panel(frame1, "Picture4", twips(3240, 580, 615, 375));
    auto* command1 = mudo(new QPushButton(QStringLiteral("OK"), picture4));
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setGeometry(twips(0, 0, 555, 315));
    QFont sistema = letra({QStringLiteral("System"), kLiberation, kDejaVu}, 13);  // 9.75 pt
    sistema.setBold(true);
    command1->setFont(sistema);
    // Neither default nor cancel button: Enter and Esc leave it alone.
    command1->setAutoDefault(false);
    command1->setDefault(false);
    connect(command1, &QPushButton::clicked, this, [this] { atender(&kelabout::Command1_Click); });

    picture3_ = panel(frame3d1, "Picture3", twips(120, 2280, 4035, 675));
    image10_ = imagen(picture3_, "Image10", arte_.figura("about_man", dpr),
                      twips(caja_.Image10_Left, 360, 480, 480));
    label3_ = etiqueta(picture3_, "Label3", QString::fromUtf8(kWeb), twips(660, 300, 2895, 255));
    label3_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont enlace = letra({QStringLiteral("Arial"), kLiberation, kDejaVu}, 13);  // 9.75 pt
    enlace.setItalic(true);
    enlace.setUnderline(true);
    label3_->setFont(enlace);
    label3_->setToolTip(QString::fromUtf8(kWebEsquema) + QString::fromUtf8(kWeb));
    label3_->setCursor(Qt::UpArrowCursor);
    color_dibujado_ = ~caja_.Label3_ForeColor;  // drawn below

    al_mover_ = {
        {this, &kelabout::Form_MouseMove},
        {frame3d1, &kelabout::Frame3D1_MouseMove},
        {frame1, &kelabout::Frame1_MouseMove},
        {picture3_, &kelabout::Picture3_MouseMove},
        {label3_, &kelabout::Label3_MouseMove},
    };
    for (const auto& [w, m] : al_mover_) {
        static_cast<QWidget*>(w)->setMouseTracking(true);
        w->installEventFilter(this);
    }
    dibujar();

    timer2_.setObjectName(QStringLiteral("Timer2"));
    timer2_.setParent(this);
    timer2_.setInterval(100);
    connect(&timer2_, &QTimer::timeout, this, [this] { atender(&kelabout::Timer2_Timer); });
    timer2_.start();
}

void CajaAcerca::atender(Manejador m) {
    (caja_.*m)();
    dibujar();
    // OK and a close request unload it.
    if (!caja_.cargada) {
        timer2_.stop();
        if (isVisible()) done(Accepted);
    }
}

void CajaAcerca::dibujar() {
    if (caja_.Label3_ForeColor != color_dibujado_) {
        color_dibujado_ = caja_.Label3_ForeColor;
        QPalette p = label3_->palette();
        p.setColor(QPalette::WindowText, QColor(static_cast<QRgb>(color_dibujado_)));
        label3_->setPalette(p);
        label3_->repaint();
    }
    const QPoint donde(px(caja_.Image10_Left), image10_->y());
    if (donde != image10_->pos()) {
        const QRect antes = image10_->geometry();
        image10_->move(donde);
        picture3_->repaint(antes.united(image10_->geometry()));
    }
}

bool CajaAcerca::eventFilter(QObject* o, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseMove: {
            const auto it = al_mover_.find(o);
            if (it == al_mover_.end()) break;
            atender(it->second);
            return true;  // the container beneath has nothing to do with it
        }
        case QEvent::MouseButtonPress:
            if (o != label3_) break;
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) pulsado_label3_ = true;
            return true;
        case QEvent::MouseButtonDblClick:
            // The second press of a double-click is no click.
            if (o == label3_) return true;
            break;
        case QEvent::MouseButtonRelease: {
            if (o != label3_) break;
            const auto* r = static_cast<QMouseEvent*>(e);
            if (r->button() != Qt::LeftButton) return true;
            const bool clic = pulsado_label3_ && label3_->rect().contains(r->position().toPoint());
            pulsado_label3_ = false;
            if (clic) atender(&kelabout::Label3_Click);
            return true;
        }
        default:
            break;
    }
    return QDialog::eventFilter(o, e);
}

void CajaAcerca::closeEvent(QCloseEvent* e) {
    e->accept();
    atender(&kelabout::Form_Unload);
}

void mostrar_kelabout(kelabout& caja, QWidget* padre) {
    CajaAcerca d(caja, padre);
    d.exec();
}

}  // namespace kel
