/*
 * Checks the payroll query form from its parameters to the sheet: how the SQL statement is built,
 * opened, reordered and filtered, and which controls are enabled along the way. The tests press
 * the form's buttons through its methods, then inspect the statement held by QryNomina and the
 * requests FServidor recorded, whose number shows whether the rows were read again. Dates,
 * company, user and table live in globals or in the data module, so a statement must be rebuilt
 * after they are set. The last tests cover a change of company and the refusal of clicks while a
 * sheet is being generated.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FormaPrueba.h"
#include "support/CarpetaTemporal.h"

namespace znm {
namespace {

// Held as named strings because the VerOrd cases below keep pointers to them, with a null pointer
// for no earlier clause.
const std::string KOrden0 = ClausulaOrden(0);
const std::string KOrden1 = ClausulaOrden(1);
const std::string KOrden2 = ClausulaOrden(2);

std::vector<std::string> Lineas(const SClientDataSet& pQry) {
  return std::vector<std::string>(pQry.SQL().begin(), pQry.SQL().end());
}

// Joins the lines as the server receives them, with a line break after the last one too.
std::string Texto(const std::vector<std::string>& pLineas) {
  std::string lTexto;
  for (const std::string& l : pLineas) lTexto += l + "\r\n";
  return lTexto;
}

// Adds ways to open the query with and without an ordering, and a check of the parameters sent
// with it.
class ConsultaNomina : public FormaPrueba {
 protected:
  // "Datos" with February 2024, company 7, nm_preno, type N, in the ordering given:
  // the rebuilt statement with its clause, opened once.
  void CargarDatos(int pOrden = 0) {
    ParametrosValidos();
    FForma.RdGrpOrdenItemIndex = pOrden;
    // An empty result means the parameters were accepted. A failed ASSERT leaves this helper only;
    // the calling test goes on.
    ASSERT_EQ(FForma.BtnDatosClick(), std::nullopt);
  }
  // The statement as EstructurarSQl builds it, without an ordering, opened once.
  void AbrirSinOrden() {
    ParametrosValidos();
    // Has to come before EstructurarSQl: it turns the date texts into the global dates which that
    // method puts in the parameters.
    FForma.VerificarDatos();
    FForma.EstructurarSQl();
    FForma.ZSDBQbe1.Inicializar(false);
  }

  void EsperarParametrosEnviados(const TPeticion& pPeticion) {
    // Stops here on a wrong count, before at() could throw for a missing name.
    ASSERT_EQ(pPeticion.Parametros.size(), 3u);
    // The dataset declares its dates as ftDateTime, yet a date with no time of day is expected to
    // reach the server as a plain Date.
    EXPECT_EQ(pPeticion.Parametros.at("P_FEC_INI").Tipo(), TTipoValor::Date);
    EXPECT_EQ(pPeticion.Parametros.at("P_FEC_INI").ComoReal(), EncodeDate(2024, 2, 1));
    EXPECT_EQ(pPeticion.Parametros.at("P_FEC_FIN").Tipo(), TTipoValor::Date);
    EXPECT_EQ(pPeticion.Parametros.at("P_FEC_FIN").ComoReal(), EncodeDate(2024, 2, 29));
    EXPECT_EQ(pPeticion.Parametros.at("P_COD_EMPR").Tipo(), TTipoValor::Int32);
    EXPECT_EQ(pPeticion.Parametros.at("P_COD_EMPR").ComoEntero(), 7);
  }
};

TEST_F(FormaPrueba, LaFuenteEligeLaTablaYOtroIndiceLaDeja) {
  // The order of the cases matters: -1 and 3 choose no table and must leave the one set by index
  // 2, so they come after it.
  const std::pair<int, const char*> lCasos[] = {
      {0, "nm_preno"}, {1, "nm_acumu"}, {2, "nm_hacum"}, {-1, "nm_hacum"}, {3, "nm_hacum"}};
  EXPECT_EQ(FDtm.gStTabla, "");
  for (const auto& [lIndice, lTabla] : lCasos) {
    FForma.RdGrpTablasItemIndex = lIndice;
    FForma.RdGrpTablasClick();
    EXPECT_EQ(FDtm.gStTabla, lTabla) << "index " << lIndice;
  }
}

TEST_F(FormaPrueba, LaCreacionEnlazaLaConsultaYDeshabilitaGenerar) {
  EXPECT_EQ(FForma.ZSDBQbe1.DataSet(), &FDtm.QryNomina);
  EXPECT_EQ(FForma.ZSDBQbe1.CamposExcluidos(), (std::vector<std::string>{"val_acum", "can_acum", "fec_acum"}));
  EXPECT_EQ(gStNombProg, "ZNmRplns");
  EXPECT_EQ(FForma.NombProg(), "ZNmRplns");
  // Query by example and the generate button stay disabled until "Datos" has loaded rows, while
  // the parameters are open from the start.
  EXPECT_FALSE(FForma.ZSDBQbe1.Enabled);
  EXPECT_FALSE(FForma.BitBtnAceptaEnabled());
  EXPECT_TRUE(FForma.ParametrosEnabled());
  EXPECT_EQ(FForma.EdtFechaInicio, "");
  EXPECT_EQ(FForma.RdGrpOrdenItemIndex, -1);
  EXPECT_EQ(FForma.RdGrpTablasItemIndex, -1);
  // Assigned after the form was created, so CodiUsua has to read the global when it is called.
  gStCodiUsua = "JPEREZ";
  EXPECT_EQ(FForma.CodiUsua(), "JPEREZ");
}

// The statement and its clauses written out once, blanks included, as the server
// receives them: every other test builds its expectations from SentenciaNomina and
// ClausulaOrden, so an edit of either shows here and only here.
TEST_F(ConsultaNomina, ReconstruyeLaSentenciaConLaCondicionDeEmpresa) {
  FDtm.gStTabla = "nm_acumu";
  FDtm.gStTiposDeNomina = "'N', 'P'";
  gDtFechaInicio = EncodeDate(2024, 2, 1);
  // The time of day must survive: with a final date cut to midnight, the <= condition would leave
  // out the rest of the last day.
  gDtFechaFinal = EncodeDateTime(2024, 2, 29, 23, 59, 59, 0);
  FForma.EstructurarSQl();
  const std::vector<std::string> lNueveLineas = {
      " select a.cod_empl,nro_cont,cod_conc,val_acum,can_acum,fec_acum,cod_tnom,cod_ccos,  ",
      "       cod_cenp,rmt_nive,cod_arbo,cod_niv1,cod_niv2,cod_niv3,cod_niv4,cod_niv5,    ",
      "       cod_niv6,cod_niv7,a.act_esta,a.act_usua ,a.act_hora,ape_empl,nom_empl       ",
      " from  nm_acumu a , bi_emple b ",
      " where  a.cod_empr = b.cod_Empr  ",
      " and    a.cod_empl = b.cod_empl  ",
      " and    tip_nomi in ('N', 'P') ",
      " and (FEC_ACUM >= :P_FEC_INI and FEC_ACUM <= :P_FEC_FIN) ",
      " and    a.cod_empr = :P_COD_EMPR ",
  };
  // The same literal lines are compared with the dataset and with SentenciaNomina, which is what
  // lets the other tests rely on that function.
  EXPECT_EQ(Lineas(FDtm.QryNomina), lNueveLineas);
  EXPECT_EQ(SentenciaNomina("nm_acumu", "'N', 'P'"), lNueveLineas);
  // Rebuilding the statement leaves the query closed, with its parameters already filled in.
  EXPECT_FALSE(FDtm.QryNomina.Active());
  TParams& lParams = FDtm.QryNomina.Params();
  ASSERT_EQ(lParams.Count(), 3);
  EXPECT_EQ(lParams.ParamByName("P_FEC_INI").DataType, TFieldType::ftDateTime);
  EXPECT_EQ(lParams.ParamByName("P_FEC_INI").Value().ComoReal(), gDtFechaInicio);
  EXPECT_EQ(lParams.ParamByName("P_FEC_FIN").DataType, TFieldType::ftDateTime);
  EXPECT_EQ(lParams.ParamByName("P_FEC_FIN").Value().ComoReal(), gDtFechaFinal);
  EXPECT_EQ(lParams.ParamByName("P_COD_EMPR").DataType, TFieldType::ftInteger);
  EXPECT_EQ(lParams.ParamByName("P_COD_EMPR").AsInteger(), 7);
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 0) << "the rebuild opens nothing";
}

// The first clause has no blanks around it and the others do; the comparison is exact, so those
// blanks are part of the contract. An index outside 0 to 2 gives an empty clause, not an error.
TEST(ClausulaOrden, CadaOrdenacionTieneSuClausulaTalCual) {
  EXPECT_STREQ(ClausulaOrden(0), "order by cod_niv2,cod_ccos,a.cod_empl,nro_cont,cod_conc,fec_acum");
  EXPECT_STREQ(ClausulaOrden(1), " order by cod_niv2,cod_ccos,cod_tnom,a.cod_empl,cod_conc,fec_acum ");
  EXPECT_STREQ(ClausulaOrden(2), " order by cod_niv2, cod_ccos, b.ape_empl, b.nom_empl, nro_cont, cod_conc, fec_acum ");
  EXPECT_STREQ(ClausulaOrden(-1), "");
  EXPECT_STREQ(ClausulaOrden(3), "");
}

TEST_F(ConsultaNomina, LosOchoTiposVanALaLineaDeTipos) {
  ParametrosValidos();
  // Ticks seven boxes; the eighth type, 'N', is already ticked by ParametrosValidos.
  for (bool* lCaja : {&FForma.ChkBoxnom_extr, &FForma.ChkBoxnom_adic, &FForma.ChkBoxnom_cesa, &FForma.ChkBoxnom_prim,
                      &FForma.ChkBoxnom_prix, &FForma.ChkBoxnom_vaca, &FForma.ChkBoxnom_defi})
    *lCaja = true;
  FForma.VerificarDatos();
  FForma.EstructurarSQl();
  EXPECT_EQ(Lineas(FDtm.QryNomina), SentenciaNomina("nm_preno", "'N', 'E', 'A', 'C', 'P', 'X', 'V', 'D'"));
  // The types come out in a fixed order on the seventh line of the statement, quoted and separated
  // by commas.
  EXPECT_EQ(FDtm.QryNomina.SQL()[6], " and    tip_nomi in ('N', 'E', 'A', 'C', 'P', 'X', 'V', 'D') ");
}

TEST_F(ConsultaNomina, DatosAbreLaSentenciaYBloqueaLosParametros) {
  std::vector<std::string> lEtiquetas;
  // Connected before the load so that the label changes made while opening are caught; the last
  // one must show the final count.
  FForma.OnRegistrosChange = [&] { lEtiquetas.push_back(FForma.TextoRegistros()); };
  CargarDatos();
  // One request in all: the clause is in place before the query opens, so nothing is read twice
  // just to sort it.
  ASSERT_EQ(FServidor.PeticionesDe("QryNomina"), 1);
  const TPeticion& lPeticion = FServidor.UltimaDe("QryNomina");
  std::vector<std::string> lOrdenada = SentenciaNomina("nm_preno", "'N'");
  lOrdenada.push_back(KOrden0);
  EXPECT_EQ(lPeticion.Comando, Texto(lOrdenada)) << "opened already in the sheet's order";
  EsperarParametrosEnviados(lPeticion);
  EXPECT_FALSE(FForma.ParametrosEnabled());
  EXPECT_TRUE(FForma.BitBtnAceptaEnabled());
  EXPECT_TRUE(FForma.ZSDBQbe1.Enabled);
  EXPECT_EQ(FForma.TextoRegistros(), "Nro. Registros : 3");
  EXPECT_EQ(lEtiquetas.back(), "Nro. Registros : 3");

  // Going back to the parameters swaps which controls are enabled but keeps the query open, so the
  // rows and their count remain.
  FForma.BtnParametrosClick();
  EXPECT_TRUE(FForma.ParametrosEnabled());
  EXPECT_FALSE(FForma.BitBtnAceptaEnabled());
  EXPECT_FALSE(FForma.ZSDBQbe1.Enabled);
  EXPECT_TRUE(FDtm.QryNomina.Active());
  EXPECT_EQ(FForma.TextoRegistros(), "Nro. Registros : 3");
}

TEST_F(ConsultaNomina, LaConsultaPorEjemploPideLosValoresActuales) {
  CargarDatos();
  // Changes the start date and the company after the load. The setup must take both from the
  // globals again, while the untouched final date stays at February 29.
  gDtFechaInicio = EncodeDate(2024, 3, 1);
  Application().Tag = 9;
  FForma.ZSDBQbe1SetupParametros();
  EXPECT_EQ(FDtm.QryNomina.ParamByName("P_FEC_INI").Value().ComoReal(), EncodeDate(2024, 3, 1));
  EXPECT_EQ(FDtm.QryNomina.ParamByName("P_FEC_FIN").Value().ComoReal(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(FDtm.QryNomina.ParamByName("P_COD_EMPR").AsInteger(), 9);
}

struct TCasoVerOrd {
  const char* Nombre;
  const std::string* Previa;  // clause put in by an earlier VerOrd, or none
  const std::string* Dada;
  // Opening counts 1 and each VerOrd that changes the clause adds 1, so a replaced clause gives 3
  // and a repeated one 2.
  int Ejecuciones;  // of QryNomina, the opening by "Datos" included
};

// googletest finds this by its name and prints the case name in failures instead of the raw bytes
// of the struct.
void PrintTo(const TCasoVerOrd& c, std::ostream* os) { *os << c.Nombre; }

class VerOrd : public ConsultaNomina, public testing::WithParamInterface<TCasoVerOrd> {};

TEST_P(VerOrd, PoneLaClausulaYReejecutaSoloSiCambio) {
  const TCasoVerOrd& c = GetParam();
  AbrirSinOrden();
  if (c.Previa) FForma.VerOrd(*c.Previa, FDtm.QryNomina);
  FForma.VerOrd(*c.Dada, FDtm.QryNomina);

  std::vector<std::string> lEsperadas = SentenciaNomina("nm_preno", "'N'");
  // Just one clause may remain, as the last line, whatever was there before.
  lEsperadas.push_back(*c.Dada);
  EXPECT_EQ(Lineas(FDtm.QryNomina), lEsperadas);
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), c.Ejecuciones);
  const TPeticion& lUltima = FServidor.UltimaDe("QryNomina");
  EXPECT_EQ(lUltima.Comando, Texto(lEsperadas));
  EsperarParametrosEnviados(lUltima);
  // The dataset must keep its parameter values when its text is changed, or the second execution
  // would run without dates or company.
  EXPECT_EQ(FDtm.QryNomina.ParamByName("P_COD_EMPR").AsInteger(), 7);
  EXPECT_EQ(FDtm.QryNomina.ParamByName("P_FEC_FIN").Value().ComoReal(), EncodeDate(2024, 2, 29));
  EXPECT_TRUE(FDtm.QryNomina.Active());
}

// The clause without surrounding blanks is tried as an addition, a replacement and a repetition,
// since it must be recognized in the statement just like the padded ones.
INSTANTIATE_TEST_SUITE_P(Casos, VerOrd,
                         testing::Values(TCasoVerOrd{"SinOrdenSeAgrega", nullptr, &KOrden1, 2},
                                         TCasoVerOrd{"SinOrdenSeAgregaLaClausulaSinBlancos", nullptr, &KOrden0, 2},
                                         TCasoVerOrd{"OtraClausulaSeReemplaza", &KOrden1, &KOrden2, 3},
                                         TCasoVerOrd{"LaClausulaCeroReemplazaALaUno", &KOrden1, &KOrden0, 3},
                                         TCasoVerOrd{"LaMismaNiCambiaNiSeReejecuta", &KOrden2, &KOrden2, 2},
                                         TCasoVerOrd{"LaCeroYaPuestaNoSeReejecuta", &KOrden0, &KOrden0, 2}),
                         [](const testing::TestParamInfo<TCasoVerOrd>& i) { return i.param.Nombre; });

// "Datos" opened the rows in the ordering, whose group stays locked: "Generar" goes to
// its folder with nothing to fetch, also after a query by example, which keeps the
// ordering when it reopens.
TEST_F(ConsultaNomina, GenerarNoVuelveALeerLoQueDatosYaOrdeno) {
  CargarDatos(2);
  std::vector<std::string> lEtiquetas;
  FForma.OnRegistrosChange = [&] { lEtiquetas.push_back(FForma.TextoRegistros()); };
  int lDialogos = 0;
  // Plays the folder dialog closed without a choice and counts how often it was asked.
  const TElegirCarpeta lCancelar = [&]() -> std::optional<std::string> {
    ++lDialogos;
    return std::nullopt;
  };
  EXPECT_EQ(FForma.BitBtnAceptaClick(lCancelar), std::nullopt) << "no sheet without a folder";
  EXPECT_EQ(lDialogos, 1);
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 1);
  EXPECT_TRUE(lEtiquetas.empty());
  // The base statement has nine lines, so the ordering clause is at index 9.
  EXPECT_EQ(FDtm.QryNomina.SQL()[9], KOrden2);
  EXPECT_EQ(FDtm.gByOrden, 2);

  FForma.ZSDBQbe1.Aplicar({{"cod_empl", TOperadorQbe::Mayor, "1", ""}});
  // Applying the filter reopens the query once, which makes the second request; the generate
  // button must add none after it.
  ASSERT_EQ(FServidor.PeticionesDe("QryNomina"), 2);
  EXPECT_EQ(FDtm.QryNomina.RecordCount(), 2);
  FForma.BitBtnAceptaClick(lCancelar);
  EXPECT_EQ(lDialogos, 2);
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 2);
  // Taken from the end, so the check holds however many lines the filter puts before the clause.
  EXPECT_EQ(FDtm.QryNomina.SQL()[FDtm.QryNomina.SQL().Count() - 1], KOrden2);
}

// "Datos" again rebuilds the statement in the chosen ordering, whatever clause it held.
TEST_F(ConsultaNomina, DatosOtraVezVuelveAlOrdenElegido) {
  CargarDatos(1);
  FForma.VerOrd(KOrden2, FDtm.QryNomina);
  ASSERT_EQ(FForma.BtnDatosClick(), std::nullopt);
  std::vector<std::string> lEsperadas = SentenciaNomina("nm_preno", "'N'");
  lEsperadas.push_back(KOrden1);
  EXPECT_EQ(Lineas(FDtm.QryNomina), lEsperadas);
  // One request for the first "Datos", one for the changed ordering and one for the second
  // "Datos", which always reads again.
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 3);
  EXPECT_EQ(FServidor.UltimaDe("QryNomina").Comando, Texto(lEsperadas));
}

// The rows loaded are the former company's: a sheet of them under the new company's
// lookups would mix two companies.
TEST_F(ConsultaNomina, CambioDeEmpresaConDatosLosCierraYVuelveALosParametros) {
  CargarDatos();
  // Forgets the requests of the load, so the list below holds just what the change of company
  // opens.
  FServidor.Peticiones.clear();
  // The last second of a year: the proposed period must be the whole of December 2023, without
  // slipping into January.
  FDtm.Reloj = [] { return EncodeDateTime(2023, 12, 31, 23, 59, 59, 0); };
  FForma.cmbEmpresaChange();
  EXPECT_EQ(FForma.EdtFechaInicio, "01/12/2023");
  EXPECT_EQ(FForma.EdtFechaFinal, "31/12/2023");
  EXPECT_FALSE(FDtm.QryNomina.Active());
  EXPECT_EQ(FForma.TextoRegistros(), "Nro. Registros : 0");
  EXPECT_TRUE(FForma.ParametrosEnabled());
  EXPECT_FALSE(FForma.BitBtnAceptaEnabled());
  EXPECT_FALSE(FForma.ZSDBQbe1.Enabled);
  std::vector<std::string> lReabiertas;
  for (const TPeticion& p : FServidor.Peticiones) lReabiertas.push_back(p.DataSet);
  // QryNomina is absent from the list, as its rows are closed and not read again for the new
  // company.
  EXPECT_EQ(lReabiertas, (std::vector<std::string>{"QryGnEmpre", "QryNmGprot", "QryNmConce", "QryNmParco", "QryGnCCost",
                                                   "QryBiCargo", "QryNmEntid", "QryNmEntid2", "QryNmCuent",
                                                   "QryNmCuent2", "QryNiveles"}));
}

// A front end that reads fewer lookups than the form opens only those, in the form's
// order; the accounts, a row for each of the company's employees, are not among the
// sheet's.
TEST_F(FormaPrueba, UnCambioDeEmpresaAbreSoloLasConsultasPedidas) {
  // Narrows the lookups to those the sheet reads. The list expected below is the full one with the
  // others left out and the order kept.
  FDtm.ConsultasEmpresa = FDtm.ConsultasPlanilla();
  FServidor.Peticiones.clear();
  FForma.cmbEmpresaChange();
  std::vector<std::string> lAbiertas;
  for (const TPeticion& p : FServidor.Peticiones) lAbiertas.push_back(p.DataSet);
  EXPECT_EQ(lAbiertas, (std::vector<std::string>{"QryGnEmpre", "QryNmGprot", "QryNmConce", "QryGnCCost", "QryBiCargo",
                                                 "QryNiveles"}));
  EXPECT_FALSE(FDtm.QryNmCuent.Active());
  EXPECT_FALSE(FDtm.QryNmCuent2.Active());
}

// The dates are written and read back with one format. Read day first, "2/1/2024" would become
// January 2 and "2/29/2024" would not be a date at all.
TEST_F(FormaPrueba, LasFechasDelCambioDeEmpresaSeLeenConLaMismaConfiguracion) {
  FDtm.Formato.ShortDateFormat = "m/d/yyyy";
  FDtm.Formato.LongTimeFormat = "h:nn:ss am/pm";
  // Text already typed in the field must be replaced by the change of company.
  FForma.EdtFechaInicio = "algo escrito";
  FForma.cmbEmpresaChange();
  EXPECT_EQ(FForma.EdtFechaInicio, "2/1/2024");
  EXPECT_EQ(FForma.EdtFechaFinal, "2/29/2024");
  // ParametrosValidos is not called here, so the ordering, the table and a type are chosen by hand
  // before the check.
  FForma.RdGrpOrdenItemIndex = 0;
  FForma.RdGrpTablasItemIndex = 0;
  FForma.ChkBoxnom_norm = true;
  FForma.VerificarDatos();
  EXPECT_EQ(gDtFechaInicio, EncodeDate(2024, 2, 1));
  EXPECT_EQ(gDtFechaFinal, EncodeDate(2024, 2, 29));
}

// Stands for the front end's message processing, which may deliver any click.
class TClics {
 public:
  explicit TClics(TModeloSolicitud& pForma) : FForma(pForma) {
    Application().OnProcesarMensajes = [this] { Procesar(); };
  }
  // The hook holds a pointer to this object, so it has to be removed before the object goes away;
  // copies are forbidden for the same reason.
  ~TClics() { Application().OnProcesarMensajes = nullptr; }
  TClics(const TClics&) = delete;
  TClics& operator=(const TClics&) = delete;
  std::vector<std::string> Rechazos;

  // Tries the three clicks that touch the query: load, generate and change company. Each attempt
  // leaves one line in Rechazos.
  void Procesar() {
    Intentar([this] { FForma.BtnDatosClick(); });
    Intentar([this] { FForma.BitBtnAceptaClick(std::string("/tmp")); });
    Intentar([this] { FForma.cmbEmpresaChange(); });
  }

 private:
  TModeloSolicitud& FForma;
  template <class F>
  void Intentar(F pClic) {
    // Only the refusal for a generation in progress is expected; any other exception passes
    // through and fails the test. A click that gets through leaves "aceptado", which the test's
    // comparison then rejects.
    try {
      pClic();
      Rechazos.push_back("aceptado");
    } catch (const EGeneracionEnCurso& e) {
      Rechazos.push_back(e.what());
    }
  }
};

TEST_F(ConsultaNomina, NadaQueToqueLaConsultaEmpiezaDuranteUnaGeneracion) {
  const TCarpetaTemporal lTemporal("znm_req");
  const std::filesystem::path& lCarpeta = lTemporal.Ruta();
  gStCodiUsua = "JPEREZ";
  // Done before the load, so the sheet is generated with no rows; the file must be written all the
  // same.
  FBase.Exec("delete from nm_preno");
  CargarDatos();
  // Created after the load, so the clicks arrive during the generation and not while "Datos" is
  // opening the query.
  TClics lVista(FForma);
  const int lPeticiones = int(FServidor.Peticiones.size());

  FForma.BitBtnAceptaClick(lCarpeta.string());
  const std::string lMensaje = "Hay una generación de la planilla en curso; espere a que termine o deténgala";
  // Without this the loop below would pass on an empty list, that is, if no message had been
  // processed during the generation.
  ASSERT_FALSE(lVista.Rechazos.empty());
  for (const std::string& lRechazo : lVista.Rechazos) EXPECT_EQ(lRechazo, lMensaje);
  EXPECT_FALSE(FForma.Generando());
  EXPECT_TRUE(std::filesystem::exists(lCarpeta / "JPEREZZNmRplns.txt"));
  EXPECT_EQ(FServidor.PeticionesDe("QryNomina"), 1) << "\"Datos\" opened it already ordered";
  EXPECT_EQ(int(FServidor.Peticiones.size()), lPeticiones + 2) << "the pay periods and the contracts";

  // The user code is the start of the file name, as in JPEREZZNmRplns.txt above, so this value
  // makes the generation fail with EInOutError.
  gStCodiUsua = "../otro";
  EXPECT_THROW(FForma.BitBtnAceptaClick(lCarpeta.string()), EInOutError);
  EXPECT_FALSE(FForma.Generando()) << "a failed generation releases the form";
  // The form must accept "Datos" again, which would throw if the mark of a generation in progress
  // had stayed set.
  EXPECT_EQ(FForma.BtnDatosClick(), std::nullopt);
}

}  // namespace
}  // namespace znm
