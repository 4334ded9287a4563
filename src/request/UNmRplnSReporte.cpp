#include "datamodule/PaginasInforme.h"
#include "request/UNmRplnS.h"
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

// The user code comes from outside: a separator in it would read elsewhere than the
// chosen folder.
std::string RutaHoja(const std::string& pCarpeta, const std::string& pUsuario) {
  if (pUsuario.find_first_of("/\\") != std::string::npos)
    throw EInOutError("El código de usuario \"" + pUsuario +
                      "\" no sirve para nombrar la planilla: contiene \"/\" o \"\\\"");
  return pCarpeta + "/" + pUsuario + "ZNmRplns.txt";
}

}  // namespace

void TFrmNmRPlns::BtBtnReporteClick(const TElegirCarpeta& pElegirCarpeta, const TMostrarInforme& pMostrar) {
  ExigirSinGeneracion();
  const std::optional<std::string> lCarpeta = pElegirCarpeta();
  if (!lCarpeta) return;
  TTextReader lArchivo(RutaHoja(*lCarpeta, CodiUsua()));
  TCierraInforme lCierre(lArchivo, FDtm.CdsInforme);
  CargarInforme(FDtm.CdsInforme, lArchivo);
  pMostrar();
}

}  // namespace znm
