/*
 * Queries the database for its companies and for the rows each month holds, and words the notice
 * for a request that found nothing. Each query has its own dataset, which gets its provider and
 * SQL first, then any parameter, and is then opened and copied into plain structs that outlive it.
 * The notice reuses the month query and takes its period from global dates, which must be set
 * before the call.
 */
#include "datamodule/Movimientos.h"

#include "datamodule/DNmRplns.h"
#include "dataset/ClientDataSet.h"
#include "runtime/Format.h"

namespace znm {

namespace {

// Any statement of the module goes through a provider; this one serves free SQL.
void Preparar(SClientDataSet& pQry, TServidorRemoto& pServidor, const std::string& pSql) {
  pQry.RemoteServer = &pServidor;
  pQry.ProviderName = "DtsPNomina";
  pQry.SQL().Add(pSql);
}

// "nm_acumu" gives "nm_acumu (Acumulados)"; a table outside the list keeps its bare name.
std::string NombreTabla(const std::string& pTabla) {
  for (const TTablaNomina& t : KTablasNomina)
    if (pTabla == t.Tabla) return pTabla + " (" + t.Nombre + ")";
  return pTabla;
}

}  // namespace

// The table's name is joined into the statement, since SQL takes no parameter there; the company
// goes as a parameter.
std::vector<TMesConMovimientos> MesesConMovimientos(TServidorRemoto& pServidor, const std::string& pTabla,
                                                    int pEmpresa) {
  // The month as text reads the same on both engines: SQLite keeps the ISO text, and
  // PostgreSQL's ISO date style writes it.
  const std::string lMes = "substr(cast(fec_acum as varchar(30)), 1, 7)";
  SClientDataSet lQry("QryMeses");
  // The second column is the month, and year-first text sorts in date order. Its first seven
  // characters are the month: "2024-03-15" gives "2024-03".
  Preparar(lQry, pServidor,
           "select cod_empr, " + lMes + " as mes, count(*) as filas from " + pTabla +
               (pEmpresa != 0 ? " where cod_empr = :P_COD_EMPR" : "") + " group by cod_empr, " + lMes +
               " order by cod_empr, 2");
  // The statement has this placeholder only under the same condition, so the two tests must agree.
  if (pEmpresa != 0) lQry.ParamByName("P_COD_EMPR").SetAsInteger(pEmpresa);
  lQry.Open();
  std::vector<TMesConMovimientos> lMeses;
  // Fields are read by position, so this order follows the select list.
  for (lQry.First(); !lQry.Eof(); lQry.Next())
    lMeses.push_back({lQry.Fields(0).AsInteger(), lQry.Fields(1).AsString(), int64_t(lQry.Fields(2).AsFloat())});
  return lMeses;
}

std::vector<TEmpresa> Empresas(TServidorRemoto& pServidor) {
  SClientDataSet lQry("QryEmpresas");
  Preparar(lQry, pServidor, "select cod_empr, nom_empr from gn_empre order by cod_empr");
  lQry.Open();
  std::vector<TEmpresa> lEmpresas;
  for (lQry.First(); !lQry.Eof(); lQry.Next())
    lEmpresas.push_back({lQry.Fields(0).AsInteger(), lQry.Fields(1).AsString()});
  return lEmpresas;
}

std::vector<std::string> AvisoSinMovimientos(TServidorRemoto& pServidor, const std::string& pTabla, int pEmpresa,
                                             const std::string& pTipos, const TFormatSettings& pFormato) {
  const std::string lTabla = NombreTabla(pTabla);
  const std::string lEmpresa = IntToStr(pEmpresa);
  std::vector<std::string> lAviso{"Ningún movimiento de la empresa " + lEmpresa + " en " + lTabla + " del " +
                                  DateTimeToStr(gDtFechaInicio, pFormato) + " al " +
                                  DateTimeToStr(gDtFechaFinal, pFormato) + " con los tipos " + pTipos +
                                  ": la planilla queda vacía."};
  // Asked without regard to dates or types, so the user can see whether another period would have
  // had rows. The notice has two lines either way.
  const std::vector<TMesConMovimientos> lMeses = MesesConMovimientos(pServidor, pTabla, pEmpresa);
  if (lMeses.empty()) {
    lAviso.push_back(lTabla + " no tiene movimientos de la empresa " + lEmpresa + ".");
    return lAviso;
  }
  std::string lLista;
  for (const TMesConMovimientos& m : lMeses)
    lLista += (lLista.empty() ? "" : ", ") + m.Mes + " (" + Contar(m.Filas, "fila", "filas") + ")";
  lAviso.push_back("Meses con movimientos de la empresa " + lEmpresa + " en " + lTabla + ": " + lLista + ".");
  return lAviso;
}

}  // namespace znm
