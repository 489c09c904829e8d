#include "qt/about_box.h"

#include <QDialog>

#include "about/kelabout.h"

namespace kel {

void mostrar_kelabout(kelabout& caja, QWidget* padre) {
    QDialog d(padre);
    d.setWindowTitle(QStringLiteral("About..."));
    d.exec();
    caja.Command1_Click();
}

}  // namespace kel
