// Fixed texts and names of the program.
#pragma once

namespace kel {

inline constexpr const char* kTitulo = "Quorvane Kelvaro Simulator";
inline constexpr const char* kTituloVentana = "Quorvane Kelvaro Simulator (Beta)";
// The maker's web address: host and path, shown as it stands and opened
// with the scheme in front.
inline constexpr const char* kWeb = "www.qrb-software.example/kel/";
inline constexpr const char* kWebEsquema = "https://";

inline constexpr const char* kAviso =
    "Please note the graphics in this version are not cleared yet (due to a lack of time and "
    "motivation), the next version will contain possibly more and better images as usually in "
    ".QRB. ~Software~ simulators.";

}  // namespace kel
