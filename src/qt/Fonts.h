#pragma once

// Qt only: the window's fonts where the system lacks them.
//
// Makes the window's fonts available where the system lacks them.
namespace Fonts {

// Debian ships a Tahoma with matching metrics in its Wine fonts, outside the font path.
void supplyMissingFonts();

} // namespace Fonts
