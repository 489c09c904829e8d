// The program's run, from the command line to the end of its event loop.
#pragma once

#include <string>

namespace kel {

class PlataformaQt;

// The arguments after the program's name joined by blanks, exactly as typed:
// to be taken before QApplication removes its own options from argv.
std::string linea_de(int argc, char** argv);

// Start-up, then the window and the event loop on a platform already built.
// Returns the exit status: the failed check's when start-up ended the
// program, else the event loop's.
int correr_programa(PlataformaQt& pf);

}  // namespace kel
