// The menu form: never shown, it only owns the pop-up menu and handles its
// items. It is loaded the first time anything touches one of its items.
#pragma once

#include <vector>

#include "platform.h"

namespace kel {

class Kelvaro;

class kelMenu {
public:
    // Loading the form runs its Form_Load.
    explicit kelMenu(Kelvaro& k);

    // The items of `mnu_option`, top to bottom.
    enum Item {
        mnu_black, mnu_gameview, mnu_brillo, mnu_03, mnu_snd, mnu_score,
        mnu_02, mnu_Help, mnu_abo, mnu_01, mnu_salir, kItems
    };
    std::vector<ItemMenu> mnu_option;
    ItemMenu& operator[](Item i) { return mnu_option[i]; }

    void Form_Load();
    void mnu_Help_Click();
    void mnu_abo_Click();
    void mnu_salir_Click();
    // Runs the handler of a chosen item; the others have none.
    void elegir(int item);

private:
    Kelvaro& k_;
};

}  // namespace kel
