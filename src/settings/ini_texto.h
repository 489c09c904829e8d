// The text of the settings file as a person writes it: an INI text of which
// the program changes only the one entry it writes, every other byte left as
// it was. Text only: the file itself is the store's (ini_store.h).
#pragma once

#include <string>
#include <string_view>

namespace kel::ini {

// A line "[Name]" opens a section (the name runs to the first ']', or to the
// end of the line when there is none); a line "Name=text" is an entry.
// Section and key names are found whatever their ASCII letter case and the
// blanks around them. Lines starting with ';' or '#' are comments; lines
// without '=', and entries before the first section, mean nothing. A UTF-8
// BOM is skipped. When a key appears more than once, the first one from the
// top wins; a second section of the same name is searched after the first.

// The entry's value: the text after its first '=' up to the end of its
// line (the CR of a CRLF taken off), without the blanks around it and
// without a comment after it (a ';' or '#' that starts the value or follows
// a blank). Commas, quotes and anything else are the value's, and the
// reading rule decides what it means. Empty when the section or key is
// missing.
std::string leer(std::string_view texto, std::string_view seccion, std::string_view clave);

// The text with the entry set. Of an entry that is there, only the value
// itself is replaced: the blanks around it and a comment after it stay. A new key goes right
// after the last entry of the first section of its name (after its header
// when it has none); a new section goes at the end, after a blank line.
// Added lines end the way the text's first line does (LF in a new text).
std::string con_valor(std::string texto, std::string_view seccion, std::string_view clave,
                      std::string_view valor);

// Whether the entry would read back as itself: refused are empty names,
// blanks around them, a line break, ']' in a section, '=' in a key or a key
// starting with ';', '#' or '[', a value with a line break, and a value that
// a comment after it would swallow (starting with ';' or '#', or holding one
// after a blank) or blanks around it would change.
bool escribible(std::string_view seccion, std::string_view clave, std::string_view valor);

}  // namespace kel::ini
