#include "app/Movimientos.h"

#include "dataset/ClientDataSet.h"

namespace znm {

namespace {

// Any statement of the module goes through a provider; this one serves free SQL.
void Preparar(SClientDataSet& pQry, TServidorRemoto& pServidor, const std::string& pSql) {
  pQry.RemoteServer = &pServidor;
  pQry.ProviderName = "DtsPNomina";
  pQry.SQL().Add(pSql);
}

}  // namespace

std::vector<TMesConMovimientos> MesesConMovimientos(TServidorRemoto& pServidor, const std::string& pTabla,
                                                    int pEmpresa) {
  // The month as text reads the same on both engines: SQLite keeps the ISO text, and
  // PostgreSQL's ISO date style writes it.
  const std::string lMes = "substr(cast(fec_acum as varchar(30)), 1, 7)";
  SClientDataSet lQry("QryMeses");
  Preparar(lQry, pServidor,
           "select cod_empr, " + lMes + " as mes, count(*) as filas from " + pTabla +
               (pEmpresa != 0 ? " where cod_empr = :P_COD_EMPR" : "") + " group by cod_empr, " + lMes +
               " order by cod_empr, 2");
  if (pEmpresa != 0) lQry.ParamByName("P_COD_EMPR").SetAsInteger(pEmpresa);
  lQry.Open();
  std::vector<TMesConMovimientos> lMeses;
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

}  // namespace znm
