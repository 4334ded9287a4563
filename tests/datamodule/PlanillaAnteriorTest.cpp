// The earlier sheet of the same user in the same folder stays whole until the new one
// is complete, whatever ends the generation.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "BaseHoja.h"
#include "dataset/DataErrors.h"
#include "framework/Sesion.h"
#include "runtime/Errors.h"
#include "support/DiscoPequeno.h"

namespace znm {
namespace {

const std::string KAnterior = "planilla anterior completa\r\n";

// Binary mode keeps the CR LF pairs as they are on disk, so two sheets compare byte for byte; a
// file that cannot be opened reads as an empty string.
std::string Bytes(const std::string& pRuta) {
  std::ifstream lArchivo(pRuta, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(lArchivo)), std::istreambuf_iterator<char>());
}

// Directory iteration has no fixed order, so the result compares reliably only with a list of one
// name, as the tests here do.
std::vector<std::string> Nombres(const std::string& pCarpeta) {
  std::vector<std::string> lNombres;
  for (const auto& lEntrada : std::filesystem::directory_iterator(pCarpeta))
    lNombres.push_back(lEntrada.path().filename().string());
  return lNombres;
}

// Two employees of one group, with their contracts.
void DosEmpleados(TBaseHoja& b) {
  for (double e : {1.0, 2.0}) {
    b.Empleado(e, "APELLIDO", "NOMBRE");
    b.Contrato(e, "C-1", 1, "C01", 1000);
    b.Movimientos({{e, "C-1", 1, 100}, {e, "C-1", 2, 200}});
  }
}

class PlanillaAnterior : public PorMotor {};
ZNM_EN_AMBOS_MOTORES(PlanillaAnterior);

TEST_P(PlanillaAnterior, UnErrorAMitadLaDejaIntacta) {
  TBaseHoja b(GetParam());
  DosEmpleados(b);
  b.AbrirNomina(KOrdenIdentificacion);
  // The temporary stream closes at the end of this statement, so the old sheet is fully on disk
  // before the generation starts.
  std::ofstream(b.Archivo(), std::ios::binary) << KAnterior;
  // Dropped only after AbrirNomina, so the payroll opens normally and the error comes out of
  // GenerarPlanilla.
  b.Exec("drop table nm_contr");
  EXPECT_THROW(b.Modulo().GenerarPlanilla(b.Carpeta()), EDatabaseError);
  EXPECT_EQ(Bytes(b.Archivo()), KAnterior);
  EXPECT_EQ(Nombres(b.Carpeta()), std::vector<std::string>{"ADMINZNmRplns.txt"}) << "no new file is left";
}

TEST_P(PlanillaAnterior, UnaDetencionLaReemplazaConLaPlanillaHastaSuUltimoBloque) {
  TBaseHoja b(GetParam());
  DosEmpleados(b);
  b.AbrirNomina(KOrdenIdentificacion);
  std::ofstream(b.Archivo(), std::ios::binary) << KAnterior;
  TLogicaProgreso* lFrm = nullptr;
  // The factory serves here only to catch the address of the progress logic; it returns null, so
  // no view is built.
  b.Modulo().CrearVistaProgreso = [&lFrm](TLogicaProgreso& f) -> std::unique_ptr<TVistaProgreso> {
    lFrm = &f;
    return nullptr;
  };
  // The pointer stays null until the factory has run, hence the check before asking for the
  // current item.
  Application().OnProcesarMensajes = [&lFrm] {
    if (lFrm && lFrm->ItemActual() == 1) lFrm->BDetenerProcesoClick();
  };
  const auto l = b.Generar();
  EXPECT_TRUE(b.Resumen().Detenido);
  // One employee block only: the same two employees give "TRDSECCSt_ ECCSt_" when the run is not
  // stopped.
  EXPECT_EQ(Forma(l), "TRDSECCSt_");
  EXPECT_EQ(Nombres(b.Carpeta()), std::vector<std::string>{"ADMINZNmRplns.txt"});
}

TEST_P(PlanillaAnterior, UnDiscoLlenoLaDejaIntacta) {
  TDiscoPequeno lDisco(8);
  // A text in Ausente tells why the small disk cannot be had; the test is then skipped, not
  // failed.
  if (!lDisco.Ausente().empty()) GTEST_SKIP() << lDisco.Ausente();
  TBaseHoja b(GetParam());
  DosEmpleados(b);
  b.Empleado(3, "OTRO", "GRUPO");
  b.Contrato(3, "C-1", 1, "C01", 1000);
  b.Movimientos({{3, "C-1", 1, 100, 0, "2024-05-15 00:00:00", 20, 200}});  // a second page: 7 KiB in all
  b.AbrirNomina(KOrdenIdentificacion);
  const std::string lArchivo = lDisco.Carpeta() + "/ADMINZNmRplns.txt";
  const std::string lAnterior(4000, 'a');
  // These 4000 bytes stay on the small disk during the run, so the new sheet has to find room
  // beside them.
  std::ofstream(lArchivo, std::ios::binary) << lAnterior;
  try {
    b.Modulo().GenerarPlanilla(lDisco.Carpeta());
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("no queda espacio en el dispositivo"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes(lArchivo), lAnterior);
  EXPECT_EQ(Nombres(lDisco.Carpeta()), std::vector<std::string>{"ADMINZNmRplns.txt"});
}

// Another user may have put a link or a FIFO at the sheet's name: the run neither
// writes through the link nor waits on the FIFO.
TEST_P(PlanillaAnterior, UnEnlaceOUnaFifoEnSuNombreSeReemplaza) {
  TBaseHoja b(GetParam());
  DosEmpleados(b);
  b.AbrirNomina(KOrdenIdentificacion);
  const std::string lAjeno = b.Carpeta() + "/ajeno";
  std::ofstream(lAjeno, std::ios::binary) << "de otro";
  for (const char* lTipo : {"enlace", "fifo"}) {
    SCOPED_TRACE(lTipo);
    if (std::string(lTipo) == "enlace")
      std::filesystem::create_symlink(lAjeno, b.Archivo());
    else
      ASSERT_EQ(mkfifo(b.Archivo().c_str(), 0600), 0);
    EXPECT_EQ(Forma(b.Generar()), "TRDSECCSt_ ECCSt_");
    // symlink_status looks at the name itself; status would follow a surviving link to the regular
    // file "ajeno" and pass.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(b.Archivo())));
    // The name must be free for the next round, since mkfifo fails on an existing one.
    std::filesystem::remove(b.Archivo());
  }
  EXPECT_EQ(Bytes(lAjeno), "de otro");
}

}  // namespace
}  // namespace znm
