#pragma once

// Containers of PC code page fonts: DOS code page information files (.cpi, in the FONT and
// FONT.NT forms) and kbd's .cp files (one code page of such a file). Each holds, per code page,
// fonts of several sizes with the glyphs in that page's order.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/import/font_import.h"

namespace fontimport {

struct ContainedFont {
  int codePage = 0;  // as the container numbers it
  ReadResult read;   // the font (form "CPI" or "CP", glyphs in code order), or why not
};

struct ContainerRead {
  std::vector<ContainedFont> fonts;  // screen fonts, in the container's order
  std::string error;                 // why the whole container is refused, then with no fonts
};

// Whether bytes start like a code page information file (any form, DR-DOS's included).
bool IsCpi(const std::vector<std::uint8_t>& bytes);

// Whether bytes have the layout of a kbd .cp file: one code page entry whose fonts end exactly
// at the file's end.
bool IsKbdCp(const std::vector<std::uint8_t>& bytes);

// Reads the screen fonts of a .cpi file. Printer entries are skipped; DR-DOS's compressed
// DRFONT form is refused.
ContainerRead ReadCpi(const std::vector<std::uint8_t>& bytes);

ContainerRead ReadKbdCp(const std::vector<std::uint8_t>& bytes);

}  // namespace fontimport
