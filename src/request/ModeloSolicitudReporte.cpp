/*
 * Previews the user's report: asks for a folder, loads that user's text sheet from it into the
 * data module's data set and hands over to the viewer callback. A cancelled folder choice ends the
 * call before a file is opened.
 */
#include "datamodule/PaginasInforme.h"
#include "request/ModeloSolicitud.h"
#include "runtime/TextFile.h"

namespace znm {

namespace {

// Closes the file, then discards the loaded lines, however the preview ends.
class TCierraInforme {
 public:
  TCierraInforme(TTextReader& pArchivo, SClientDataSet& pCds) : FArchivo(pArchivo), FCds(pCds) {}
  ~TCierraInforme() {
    FArchivo.Close();
    FCds.Close();
  }
  TCierraInforme(const TCierraInforme&) = delete;
  TCierraInforme& operator=(const TCierraInforme&) = delete;

 private:
  TTextReader& FArchivo;
  SClientDataSet& FCds;
};

}  // namespace

void TModeloSolicitud::BtBtnReporteClick(const TElegirCarpeta& pElegirCarpeta, const TMostrarInforme& pMostrar) {
  ExigirSinGeneracion();
  const std::optional<std::string> lCarpeta = pElegirCarpeta();
  if (!lCarpeta) return;
  TTextReader lArchivo(RutaHoja(*lCarpeta, CodiUsua()));
  // Declared after lArchivo, so it is destroyed first and closes a reader that still exists.
  TCierraInforme lCierre(lArchivo, FDtm.CdsInforme);
  CargarInforme(FDtm.CdsInforme, lArchivo);
  pMostrar();
}

}  // namespace znm
