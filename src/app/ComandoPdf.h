#pragma once
// `znmrplns pdf`: the report of a written sheet exported to PDF without a display,
// the company header read from the database. `generate --pdf` uses the same export.

#include <string>

#include "datamodule/DNmRplns.h"

namespace znm {

int EjecutarPdf(int argc, char** argv);

// Writes the PDF of the sheet file pHoja to pPdf, the company header from the current
// row of pDtm.QryGnEmpre. pProgreso draws a line on standard error; pOmitirBlancas
// leaves out the pages that hold no line. It runs while a TSenales lives: false when
// Ctrl-C stopped it, ETerminado when TERM or HUP did, the earlier pPdf then left as it was.
bool EscribirPdf(TDtmNmRplns& pDtm, const std::string& pHoja, const std::string& pPdf, bool pProgreso,
                 bool pOmitirBlancas = false);

}  // namespace znm
