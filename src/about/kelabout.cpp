#include "about/kelabout.h"

#include "kelvaro.h"
#include "comun/textos.h"

#ifndef KEL_VERSION
#define KEL_VERSION "0.0.0"
#endif

namespace kel {

kelabout::kelabout(Kelvaro& k) : k_(k) { Form_Load(); }

void kelabout::Form_Load() {
    Label4 = std::string("Version: ") + KEL_VERSION;
    int left = 0, top = 0;
    k_.pf.posicion_ventana(left, top);
    // Not kept on the screen: it may stand partly outside it.
    Top = top + 945;
    Left = left + 1275;
}

void kelabout::Command1_Click() { cargada = false; }
void kelabout::Form_Unload() { cargada = false; }

void kelabout::Label3_Click() { k_.pf.abrir_web(std::string(kWebEsquema) + kWeb); }

void kelabout::Label3_MouseMove() { Label3_ForeColor = kCian; }
void kelabout::Form_MouseMove() { Label3_ForeColor = kAzul; }
void kelabout::Frame3D1_MouseMove() { Label3_ForeColor = kAzul; }
void kelabout::Frame1_MouseMove() { Label3_ForeColor = kAzul; }
void kelabout::Picture3_MouseMove() { Label3_ForeColor = kAzul; }
void kelabout::Label2_MouseMove() { Label3_ForeColor = kAzul; }

void kelabout::Timer2_Timer() {
    int& dir = k_.st.icon_dir;
    if (dir == 1) {
        Image10_Left -= 50;
        if (Image10_Left <= 80) dir = 0;
    }
    // Also right after the turn: the icon rests one tick at its left end.
    if (dir == 0) {
        Image10_Left += 50;
        if (Image10_Left >= 200) dir = 1;
    }
}

}  // namespace kel
