#pragma once
// The Spanish face of Qt's own widgets and the fonts of the design.

namespace znm::ventanas {

// Installs Qt's Spanish translations (qtbase_es) and a Spanish QLocale, and the
// Liberation faces in place of Arial, MS Sans Serif and MS Serif, whose metrics they
// share. Needs the QApplication. The host program calls it at its start; the module's
// first load calls it too, and then it does nothing when the host already did.
void InstalarEspanol();

}  // namespace znm::ventanas
