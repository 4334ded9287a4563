// Data access on the large demo database: opening the payroll query on each engine
// against that engine's C API reading the same statement, the open dataset's memory
// against its raw data, Locate in a large lookup against a plain hash map of the same
// keys, and a lookup read again and again inside one snapshot and outside.
//
// Uso: bench_datos --sqlite ARCHIVO [--postgresql BASE] [--repeticiones N]
// PostgreSQL is reached through libpq's environment (PGHOST, PGPORT, PGUSER, PGPASSWORD).

#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "Medicion.h"

namespace znm {
namespace {

struct TOpciones {
  std::string Sqlite;
  std::string Postgres;
  int Repeticiones = 5;
};

TOpciones LeerOpciones(int argc, char** argv) {
  static const option lLargas[] = {
      {"sqlite", required_argument, nullptr, 's'},
      {"postgresql", required_argument, nullptr, 'p'},
      {"repeticiones", required_argument, nullptr, 'r'},
      {nullptr, 0, nullptr, 0},
  };
  TOpciones lOpciones;
  int c;
  while ((c = getopt_long(argc, argv, "s:p:r:", lLargas, nullptr)) != -1) {
    switch (c) {
      case 's': lOpciones.Sqlite = optarg; break;
      case 'p': lOpciones.Postgres = optarg; break;
      case 'r': lOpciones.Repeticiones = std::max(5, std::atoi(optarg)); break;
      default: throw EMedicion("uso: bench_datos --sqlite ARCHIVO [--postgresql BASE] [--repeticiones N]");
    }
  }
  if (lOpciones.Sqlite.empty()) throw EMedicion("falta --sqlite ARCHIVO");
  return lOpciones;
}

void ComprobarFilas(SClientDataSet& pQry, const TLecturaCruda& pCruda, const char* pMotor) {
  if (pQry.RecordCount() != pCruda.Filas)
    throw EMedicion(std::string(pMotor) + ": QryNomina tiene " + std::to_string(pQry.RecordCount()) +
                    " filas y la referencia leyó " + std::to_string(pCruda.Filas));
}

// The open dataset's own accounting against the raw data, and the resident set's
// growth across the first Open as a check on that accounting.
void MedirMemoria(TSesionNomina& pSesion, TReferenciaSqlite& pReferencia) {
  SClientDataSet& lQry = pSesion.QryNomina();
  const size_t lRssAntes = RssActual();
  pSesion.AbrirNomina();
  const size_t lRssDespues = RssActual();
  const TLecturaCruda lCruda = pReferencia.Leer(lQry);
  ComprobarFilas(lQry, lCruda, "SQLite");

  const double lCrudos = double(lCruda.BytesCrudos);
  const double lPresupuesto = 1.25 * lCrudos + 16.0 * double(lCruda.Filas);
  const double lMemoria = double(lQry.MemoriaFilas());
  const std::string lMeta = "<= 1.25 x crudos + 16 B/fila = " + TextoMB(lPresupuesto);
  ImprimirResultado({"[3] Memoria de QryNomina abierta (MemoriaFilas)", TextoMB(lMemoria),
                     "datos crudos " + TextoMB(lCrudos) + " (" + std::to_string(lCruda.Filas) + " filas)",
                     lMemoria / lCrudos, lMeta, lMemoria <= lPresupuesto});
  const double lConNulos = lCrudos + 8.0 * double(lCruda.NulosNumericos);
  const double lPresupuestoConNulos = 1.25 * lConNulos + 16.0 * double(lCruda.Filas);
  char lDetalle[200];
  std::snprintf(lDetalle, sizeof lDetalle,
                "contando 8 B por celda nula de columna numérica (%lld celdas): crudos %s, razón %.3f, meta %s: %s",
                static_cast<long long>(lCruda.NulosNumericos), TextoMB(lConNulos).c_str(), lMemoria / lConNulos,
                TextoMB(lPresupuestoConNulos).c_str(), lMemoria <= lPresupuestoConNulos ? "ok" : "NO CUMPLE");
  ImprimirDetalle(lDetalle);
  const double lCrecimiento = double(lRssDespues) - double(lRssAntes);
  ImprimirResultado({"    crecimiento del RSS en el primer Open", TextoMB(lCrecimiento),
                     "datos crudos " + TextoMB(lCrudos), lCrecimiento / lCrudos, lMeta, lCrecimiento <= lPresupuesto});
}

struct TTiempos {
  std::vector<double> Apertura;
  std::vector<double> Referencia;
  std::vector<double> Segunda;  // a second reference, when there is one
};

// The module's contract query read once for each of the first contracts of the
// payroll rows, one by one: inside one snapshot against the same reads each in a
// transaction of its own (on SQLite its lock and journal check, on PostgreSQL a BEGIN
// and a COMMIT, each a round trip). The generation's walk does not use this query: it
// reads the company's contracts once, through QryNmContrEmpresa.
void MedirContratos(TSesionNomina& pSesion, const char* pNumero, const char* pMotor, int pRepeticiones, double pMeta) {
  constexpr int KContratos = 2000;
  SClientDataSet& lNomina = pSesion.QryNomina();
  std::vector<std::pair<double, std::string>> lClaves;
  for (lNomina.First(); !lNomina.Eof() && int(lClaves.size()) < KContratos; lNomina.Next())
    lClaves.emplace_back(lNomina.FieldByName("cod_empl").AsFloat(), lNomina.FieldByName("nro_cont").AsString());
  SClientDataSet& lContrato = pSesion.Dtm().QryNmContr;
  auto lLeer = [&] {
    for (const auto& [lEmpleado, lNumero] : lClaves) {
      lContrato.Close();
      lContrato.ParamByName("P_COD_EMPR").SetAsSmallInt(1);
      lContrato.ParamByName("P_COD_EMPL").SetAsFloat(lEmpleado);
      lContrato.ParamByName("P_NRO_CONT").SetAsString(lNumero);
      lContrato.Open();
    }
  };
  std::vector<double> lDentro, lFuera;
  for (int i = 0; i < pRepeticiones; ++i) {
    lFuera.push_back(Cronometrar(lLeer));
    lDentro.push_back(Cronometrar([&] {
      TInstantanea lInstantanea(*lContrato.RemoteServer);
      lLeer();
    }));
  }
  const double lConInstantanea = Mediana(lDentro);
  const double lSinInstantanea = Mediana(lFuera);
  char lMedida[120], lMeta[32];
  std::snprintf(lMedida, sizeof lMedida, "[%s] %zu contratos leídos uno a uno sobre %s, en una instantánea", pNumero,
                lClaves.size(), pMotor);
  std::snprintf(lMeta, sizeof lMeta, "<= %.2g", pMeta);
  ImprimirResultado({lMedida, TextoSegundos(lConInstantanea),
                     "cada uno en su propia transacción " + TextoSegundos(lSinInstantanea),
                     lConInstantanea / lSinInstantanea, lMeta, lConInstantanea <= pMeta * lSinInstantanea});
}

// Each repetition opens the query and reads the reference (and the second one, if
// given), the one that goes first alternating, so that a machine speeding up or
// slowing down favours neither.
void MedirApertura(TSesionNomina& pSesion, const std::function<void()>& pReferencia, int pRepeticiones,
                   TTiempos& pTiempos, const std::function<void()>& pSegunda = {}) {
  auto Abrir = [&] {
    pSesion.QryNomina().Close();
    pTiempos.Apertura.push_back(Cronometrar([&] { pSesion.AbrirNomina(); }));
  };
  for (int i = 0; i < pRepeticiones; ++i) {
    if (i % 2 == 0) Abrir();
    pTiempos.Referencia.push_back(Cronometrar(pReferencia));
    if (pSegunda) pTiempos.Segunda.push_back(Cronometrar(pSegunda));
    if (i % 2 == 1) Abrir();
  }
}

void MedirSqlite(const TOpciones& pOpciones, const TPedidoNomina& pPedido) {
  TReferenciaSqlite lReferencia(pOpciones.Sqlite);
  TSesionNomina lSesion({"sqlite", pOpciones.Sqlite, "", "", ""}, pPedido);
  MedirMemoria(lSesion, lReferencia);

  SClientDataSet& lQry = lSesion.QryNomina();
  TTiempos lTiempos;
  // The goal's reference reads each cell the plainest way; the engine reads it once
  // through its value, which costs less. The same reference reading as the engine
  // reads is shown beside it: against it the ratio is what storing the rows costs.
  MedirApertura(
      lSesion, [&] { lReferencia.Leer(lQry); }, pOpciones.Repeticiones, lTiempos,
      [&] { lReferencia.Leer(lQry, TReferenciaSqlite::TLecturaCelda::PorValor); });
  const double lApertura = Mediana(lTiempos.Apertura);
  const double lCruda = Mediana(lTiempos.Referencia);
  ImprimirResultado(
      {"[1] Abrir QryNomina sobre SQLite (EstructurarSQl y VerOrd)", TextoSegundos(lApertura),
       "sqlite3 preparando y recorriendo la misma sentencia, abierta como la abre el motor " + TextoSegundos(lCruda),
       lApertura / lCruda, "<= 1.05", lApertura <= 1.05 * lCruda});
  const double lPorValor = Mediana(lTiempos.Segunda);
  char lDetalle[200];
  std::snprintf(lDetalle, sizeof lDetalle,
                "la misma referencia leyendo cada celda una vez por su valor, como la lee el motor: %s, razón %.3f "
                "(lo que cuesta guardar las filas)",
                TextoSegundos(lPorValor).c_str(), lApertura / lPorValor);
  ImprimirDetalle(lDetalle);
  MedirContratos(lSesion, "5", "SQLite", pOpciones.Repeticiones, 0.8);
}

// The reference is what the engine itself does with libpq: a read-only transaction
// and the rows in single-row mode, planned for the values given.
void MedirPostgres(const TOpciones& pOpciones, const TPedidoNomina& pPedido) {
  TReferenciaPostgres lReferencia(pOpciones.Postgres);
  TSesionNomina lSesion({"postgresql", pOpciones.Postgres, "", "", ""}, pPedido);
  SClientDataSet& lQry = lSesion.QryNomina();
  lSesion.AbrirNomina();
  ComprobarFilas(lQry, lReferencia.Leer(lQry), "PostgreSQL");

  TTiempos lTiempos;
  MedirApertura(
      lSesion, [&] { lReferencia.Leer(lQry); }, pOpciones.Repeticiones, lTiempos);
  const double lApertura = Mediana(lTiempos.Apertura);
  const double lReferenciaMediana = Mediana(lTiempos.Referencia);
  ImprimirResultado({"[2] Abrir QryNomina sobre PostgreSQL (EstructurarSQl y VerOrd)", TextoSegundos(lApertura),
                     "libpq en modo de una fila, como el motor " + TextoSegundos(lReferenciaMediana),
                     lApertura / lReferenciaMediana, "<= 1.2", lApertura <= 1.2 * lReferenciaMediana});
  // One round trip for each contract instead of three.
  MedirContratos(lSesion, "6", "PostgreSQL", pOpciones.Repeticiones, 0.7);
}

// An in-memory lookup of 100,000 rows whose integer keys are spread and inserted in
// random order, the present keys that the calls look for, drawn at random, and the
// same keys in a plain hash map from key to row, the reference.
class TConsultaClaves {
 public:
  TConsultaClaves(int pFilas, std::mt19937_64& pAzar) : FConsulta("CdsClaves") {
    TField& lClave = FConsulta.AddField("cod_clav", TFieldType::ftInteger);
    TField& lNombre = FConsulta.AddField("nom_clav", TFieldType::ftString, 40);
    FConsulta.CreateDataSet();
    std::vector<int32_t> lClaves(static_cast<size_t>(pFilas));
    for (int i = 0; i < pFilas; ++i) lClaves[size_t(i)] = 3 * i + 1;
    std::shuffle(lClaves.begin(), lClaves.end(), pAzar);
    for (int32_t lValor : lClaves) {
      FConsulta.Append();
      lClave.SetAsInteger(lValor);
      lNombre.SetAsString("Clave " + std::to_string(lValor));
      FConsulta.Post();
      FMapa.emplace(lValor, FMapa.size());
    }
    std::uniform_int_distribution<size_t> lCualquiera(0, lClaves.size() - 1);
    for (size_t i = 0; i < KBuscadas; ++i) {
      FBuscadas.push_back(lClaves[lCualquiera(pAzar)]);
      FValores.push_back(TValor::Int32(FBuscadas.back()));
    }
    // The first call builds the index; it is not what a lookup costs afterwards.
    FConsulta.Locate("cod_clav", FValores[0]);
  }

  // Seconds of pLlamadas calls of Locate.
  double Locate(int pLlamadas) {
    int lHalladas = 0;
    const double lSegundos = Cronometrar([&] {
      for (int i = 0; i < pLlamadas; ++i) lHalladas += FConsulta.Locate("cod_clav", FValores[size_t(i) % KBuscadas]);
    });
    if (lHalladas != pLlamadas) throw EMedicion("Locate no halló una clave presente");
    return lSegundos;
  }

  // Seconds of pLlamadas lookups in the map, each keeping the row found as Locate does.
  double Mapa(int pLlamadas) {
    int lHalladas = 0;
    const double lSegundos = Cronometrar([&] {
      for (int i = 0; i < pLlamadas; ++i) {
        const auto lHallada = FMapa.find(FBuscadas[size_t(i) % KBuscadas]);
        if (lHallada == FMapa.end()) continue;
        FFila = lHallada->second;
        ++lHalladas;
      }
    });
    if (lHalladas != pLlamadas) throw EMedicion("el mapa no halló una clave presente");
    return lSegundos;
  }

 private:
  static constexpr size_t KBuscadas = 65536;
  SClientDataSet FConsulta;
  std::unordered_map<int32_t, size_t> FMapa;
  std::vector<int32_t> FBuscadas;
  std::vector<TValor> FValores;
  volatile size_t FFila = 0;
};

// Both measured in turn, so that a busy moment of the machine falls on both.
void MedirLocate(int pRepeticiones) {
  constexpr int KLlamadas = 2000000;
  std::mt19937_64 lAzar(20250101);
  TConsultaClaves lConsulta(100000, lAzar);
  std::vector<double> lLocate, lMapa;
  for (int r = 0; r < pRepeticiones; ++r) {
    lLocate.push_back(lConsulta.Locate(KLlamadas));
    lMapa.push_back(lConsulta.Mapa(KLlamadas));
  }
  const double lNsLocate = Mediana(lLocate) * 1e9 / KLlamadas;
  const double lNsMapa = Mediana(lMapa) * 1e9 / KLlamadas;
  char lCifra[64], lReferencia[96];
  std::snprintf(lCifra, sizeof lCifra, "%.1f ns por llamada", lNsLocate);
  std::snprintf(lReferencia, sizeof lReferencia, "std::unordered_map con las mismas claves %.1f ns", lNsMapa);
  ImprimirResultado({"[4] Locate por clave entera en 100000 filas", lCifra, lReferencia, lNsLocate / lNsMapa, "<= 1.2",
                     lNsLocate <= 1.2 * lNsMapa});
}

int Ejecutar(int argc, char** argv) {
  const TOpciones lOpciones = LeerOpciones(argc, argv);
  const TPedidoNomina lPedido = ElegirPedido(lOpciones.Sqlite, 1);
  std::printf("Acceso a datos: empresa %d, %s, %s a %s, %lld movimientos; medianas de %d repeticiones\n",
              lPedido.Empresa, TablaDeFuente(lPedido.Fuente), FechaIso(lPedido.Desde).c_str(),
              FechaIso(lPedido.Hasta).c_str(), static_cast<long long>(lPedido.FilasEsperadas), lOpciones.Repeticiones);
  MedirSqlite(lOpciones, lPedido);
  if (lOpciones.Postgres.empty())
    std::printf("[2] Abrir QryNomina sobre PostgreSQL: sin medir (falta --postgresql)\n");
  else
    MedirPostgres(lOpciones, lPedido);
  MedirLocate(lOpciones.Repeticiones);
  return 0;
}

}  // namespace
}  // namespace znm

int main(int argc, char** argv) { return znm::EjecutarBanco(argc, argv, znm::Ejecutar); }
