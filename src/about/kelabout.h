// The about box as the program keeps it: where it stands, its version line,
// the colour of the site link and where the moving icon is. The window only
// draws this and hands its events to the handlers here.
#pragma once

#include <cstdint>
#include <string>

namespace kel {

class Kelvaro;

class kelabout {
public:
    static constexpr std::uint32_t kAzul = 0x0000FF;  // 0xRRGGBB
    static constexpr std::uint32_t kCian = 0x00FFFF;
    // Client area and the designed places, in twips.
    static constexpr int kAncho = 4410, kAlto = 3075;
    static constexpr int kIconoLeft = 60;

    // Loading the box runs its Form_Load.
    explicit kelabout(Kelvaro& k);

    int Left = 0, Top = 0;  // outer top-left corner on the screen, twips
    std::string Label4;     // the version line
    std::uint32_t Label3_ForeColor = kAzul;
    int Image10_Left = kIconoLeft;  // the moving icon, inside Picture3
    bool cargada = true;            // false once OK or a close request unloaded it

    void Form_Load();
    void Command1_Click();   // OK
    void Form_Unload();      // a close request from the desktop: as OK
    void Label3_Click();     // the site link
    void Label3_MouseMove();
    // The pointer over the background, the two frames, the lower panel or
    // the by-line turns the link blue again.
    void Form_MouseMove();
    void Frame3D1_MouseMove();
    void Frame1_MouseMove();
    void Picture3_MouseMove();
    void Label2_MouseMove();
    // Every 100 ms while the box is loaded.
    void Timer2_Timer();

private:
    Kelvaro& k_;
};

}  // namespace kel
