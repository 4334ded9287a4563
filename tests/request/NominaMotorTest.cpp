/*
 * Runs the form's "Datos" and "Generar" against real database engines and checks which payroll
 * rows come back and in what order. The fixture creates the tables, connects a data module to the
 * engine's server and puts a form over that module. Filas then presses the buttons as a user would
 * and reads the result from the module's QryNomina, so the filter and the ordering are tested in
 * the SQL the engine really executes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "request/ModeloSolicitud.h"
#include "support/Globales.h"
#include "support/PorMotor.h"

namespace znm {
namespace {

// Two companies that share employee 10; company 7 has rows outside the period and of
// another payroll type.
const char* const KDatos = R"(
create table bi_emple (cod_empr integer, cod_empl double precision, ape_empl varchar(25),
                       nom_empl varchar(25));
create table nm_preno (cod_empr integer, cod_empl double precision, nro_cont char(12),
                       cod_conc smallint, val_acum double precision, can_acum double precision,
                       fec_acum timestamp, cod_tnom smallint, cod_ccos smallint, cod_cenp smallint,
                       rmt_nive integer, cod_arbo smallint, cod_niv1 integer, cod_niv2 integer,
                       cod_niv3 integer, cod_niv4 integer, cod_niv5 integer, cod_niv6 integer,
                       cod_niv7 integer, act_esta char(1), act_usua char(8), act_hora timestamp,
                       tip_nomi char(1));
insert into bi_emple values (7, 10, 'ZAPATA', 'ANA'), (7, 20, 'ARIAS', 'LUIS'),
                            (8, 10, 'OTRA', 'EMPRESA');
insert into nm_preno (cod_empr, cod_empl, nro_cont, cod_conc, val_acum, fec_acum, cod_niv2,
                      cod_ccos, tip_nomi) values
  (7, 10, '1', 1, 100, '2024-02-10 00:00:00', 1, 1, 'N'),
  (7, 20, '1', 1, 200, '2024-02-29 00:00:00', 1, 1, 'N'),
  (7, 20, '1', 2, 50, '2024-03-01 00:00:00', 1, 1, 'N'),
  (7, 10, '1', 3, 30, '2024-02-12 00:00:00', 1, 1, 'P'),
  (8, 10, '1', 1, 999, '2024-02-10 00:00:00', 1, 1, 'N');
)";

// Of the five movements only the first two qualify. The others each fail one condition: 2024-03-01
// is past the period, type P is not ticked, and the 999 belongs to company 8, whose employee 10
// shares the number with ZAPATA.
class NominaMotor : public PorMotor {
 protected:
  void SetUp() override {
    PorMotor::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the code
    // below would go on to use an engine that is not available.
    if (IsSkipped()) return;
    Db().Exec(KDatos);
    Proveedores = ProveedoresDelServidor("ZNmRplns.ZNmRplnsDmr");
    FDtm = std::make_unique<TDtmNmRplns>(Servidor());
    FDtm->Formato = TFormatSettings::Colombia();
    FForma = std::make_unique<TModeloSolicitud>(*FDtm);
    // The company whose rows the query must return.
    Application().Tag = 7;
    FForma->EdtFechaInicio = "01/02/2024";
    FForma->EdtFechaFinal = "29/02/2024";
    FForma->RdGrpTablasItemIndex = 0;
    // Setting the index is a plain assignment that fires no event, so the click handler is called
    // by hand.
    FForma->RdGrpTablasClick();
    FForma->ChkBoxnom_norm = true;
  }

  // "Datos" and "Generar" with the folder dialog cancelled: the rows in the sheet's order.
  std::vector<std::pair<double, double>> Filas(int pOrden) {
    // Goes back to the parameters first, which lets one test call Filas several times on the same
    // form with different orderings.
    FForma->BtnParametrosClick();
    FForma->RdGrpOrdenItemIndex = pOrden;
    EXPECT_EQ(FForma->BtnDatosClick(), std::nullopt);
    FForma->BitBtnAceptaClick([] { return std::optional<std::string>(); });
    std::vector<std::pair<double, double>> lFilas;
    SClientDataSet& lQry = FDtm->QryNomina;
    for (lQry.First(); !lQry.Eof(); lQry.Next())
      lFilas.emplace_back(FDtm->QryNominacod_empl->AsFloat(), FDtm->QryNominaval_acum->AsFloat());
    return lFilas;
  }

  TGlobales FGlobales;  // first: the globals come back after the form and its module are gone
  std::unique_ptr<TDtmNmRplns> FDtm;
  // Declared after FDtm so that it is destroyed first, since it is built over a reference to that
  // module.
  std::unique_ptr<TModeloSolicitud> FForma;
};

TEST_P(NominaMotor, LeeSoloLasFilasDeLaEmpresaYDelPeriodoEnElOrdenElegido) {
  using TFilas = std::vector<std::pair<double, double>>;
  // The row dated 2024-02-29 shows that the final day is part of the period. Exact comparison of
  // doubles is fine here because these whole numbers are represented exactly.
  EXPECT_EQ(Filas(0), (TFilas{{10, 100}, {20, 200}}));
  EXPECT_EQ(FForma->TextoRegistros(), "Nro. Registros : 2");
  EXPECT_EQ(Filas(1), (TFilas{{10, 100}, {20, 200}})) << "sin clase de nómina, por identificación";
  // The only ordering that turns the rows around: employee 20 is ARIAS and employee 10 is ZAPATA,
  // so sorting by surname reverses the sorting by number.
  EXPECT_EQ(Filas(2), (TFilas{{20, 200}, {10, 100}})) << "ARIAS antes que ZAPATA";
}

// A TEST_P yields no tests until its suite is instantiated.
ZNM_EN_AMBOS_MOTORES(NominaMotor);

}  // namespace
}  // namespace znm
