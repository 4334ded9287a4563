/*
 * Describes the payroll report's datasets in code: connection, provider, filter, SQL, parameters
 * and, for some, typed fields. The constructor runs one Definir function per group and only
 * describes, so opening is left to later calls. Field pointers kept in the module give direct
 * access to columns. ReabrirPorEmpresa then reads a query for the company held in
 * Application().Tag, which it puts in the first parameter. CdsInforme stands apart: it has no
 * connection and holds the report's lines.
 */
#include "datamodule/DNmRplns.h"

#include <initializer_list>

#include "dataset/ServidorRemoto.h"
#include "framework/Sesion.h"

namespace znm {

TDateTime gDtFechaInicio = 0;
TDateTime gDtFechaFinal = 0;

namespace {

using T = TFieldType;

// The lines join into one statement in the order given. Parameters are described by name
// afterwards, so each Definir call comes before the Parametro calls for the same query.
void Definir(SClientDataSet& pQry, TServidorRemoto& pConexion, const char* pProveedor, const char* pFiltro,
             std::initializer_list<const char*> pLineas) {
  pQry.RemoteServer = &pConexion;
  pQry.ProviderName = pProveedor;
  pQry.SetFilter(pFiltro);
  for (const char* lLinea : pLineas) pQry.SQL().Add(lLinea);
}

// Sets only the type and direction of the parameter; the value is left for whoever opens the
// query.
void Parametro(SClientDataSet& pQry, const char* pNombre, TFieldType pTipo, TParamType pClase) {
  TParam& lParam = pQry.ParamByName(pNombre);
  lParam.DataType = pTipo;
  lParam.ParamType = pClase;
}

// The result is the address of the field that AddField hands back. Callers keep some of these in
// the module, so a field must stay at its address while later ones are added, and the pointer must
// not be used after the dataset is gone.
TField* Campo(SClientDataSet& pQry, const char* pNombre, TFieldType pTipo, int pTamano = 0, bool pFijo = false,
              const char* pEtiqueta = "") {
  return &pQry.AddField(pNombre, pTipo, pTamano, pFijo, pEtiqueta);
}

void DefinirNomina(TDtmNmRplns& d, TServidorRemoto& c) {
  SClientDataSet& q = d.QryNomina;
  // Company and employee are written as the literal 0 in this statement, not as parameters, so
  // setting parameters moves only the dates. Both ends of the date range count: a row dated
  // exactly P_FEC_INI or P_FEC_FIN is taken.
  Definir(q, c, "DtsPNomina", "cod_empl > 0",
          {"select a.cod_empl, a.nro_cont, a.cod_conc, a.val_acum, ",
           "       can_acum, fec_acum, cod_tnom, cod_ccos, cod_cenp, rmt_nive, ",
           "       cod_arbo, cod_niv1, cod_niv2, cod_niv3, cod_niv4, cod_niv5, ",
           "       cod_niv6, cod_niv7, a.act_esta , a.act_usua ,a.act_hora ,b.nom_empl, b.ape_empl ",
           "from nm_preno a, bi_emple b       ", "where (a.cod_empr = b.cod_empr) and", "(a.cod_empl = b.cod_empl) and",
           "(a.cod_empr = 0) and (a.cod_empl = 0)", "and (a.fec_acum >= :P_FEC_INI and a.fec_acum <= :P_FEC_FIN)"});
  // The first parameter here is a date, so this query must not go through ReabrirPorEmpresa, which
  // would write the company code into it.
  Parametro(q, "P_FEC_INI", T::ftDateTime, TParamType::ptInput);
  Parametro(q, "P_FEC_FIN", T::ftDateTime, TParamType::ptInput);
  d.QryNominacod_empl = Campo(q, "cod_empl", T::ftFloat, 0, false, "Identificación");
  // Declared as fixed text of 12 here, while the contract queries declare the same column as
  // ftString of 12; a change of length has to be made in all of them.
  d.QryNominanro_cont = Campo(q, "nro_cont", T::ftFixedChar, 12, true, "Nro. Contrato");
  d.QryNominacod_conc = Campo(q, "cod_conc", T::ftSmallint, 0, false, "Concepto");
  d.QryNominaval_acum = Campo(q, "val_acum", T::ftFloat);
  d.QryNominacan_acum = Campo(q, "can_acum", T::ftFloat);
  d.QryNominafec_acum = Campo(q, "fec_acum", T::ftDateTime, 0, false, "Fecha Acumulado");
  Campo(q, "cod_tnom", T::ftSmallint, 0, false, "Clase de Nómina");
  d.QryNominacod_ccos = Campo(q, "cod_ccos", T::ftSmallint, 0, false, "Centro de Costo");
  Campo(q, "cod_cenp", T::ftSmallint, 0, false, "Centro de Pago");
  Campo(q, "rmt_nive", T::ftInteger, 0, false, "Dependencia");
  Campo(q, "cod_arbo", T::ftSmallint, 0, false, "Arbol");
  Campo(q, "cod_niv1", T::ftInteger, 0, false, "Nivel 1");
  // The one level column whose field is kept in the module; the other six can be reached only
  // through the dataset.
  d.QryNominacod_niv2 = Campo(q, "cod_niv2", T::ftInteger, 0, false, "Nivel 2");
  Campo(q, "cod_niv3", T::ftInteger, 0, false, "Nivel 3");
  Campo(q, "cod_niv4", T::ftInteger, 0, false, "Nivel 4");
  Campo(q, "cod_niv5", T::ftInteger, 0, false, "Nivel 5");
  Campo(q, "cod_niv6", T::ftInteger, 0, false, "Nivel 6");
  Campo(q, "cod_niv7", T::ftInteger, 0, false, "Nivel 7");
  Campo(q, "act_esta", T::ftFixedChar, 1, true, "Operación");
  Campo(q, "act_usua", T::ftFixedChar, 8, true, "Usuario");
  Campo(q, "act_hora", T::ftDateTime, 0, false, "Hora");
  d.QryNominanom_empl = Campo(q, "nom_empl", T::ftFixedChar, 25, true, "Nombres");
  d.QryNominaape_empl = Campo(q, "ape_empl", T::ftFixedChar, 25, true, "Apellidos");
}

// Reads one contract at a time: company, employee and contract number are all needed before
// opening. DefinirContratosEmpresa covers the whole company with a single read through the same
// provider.
void DefinirContrato(TDtmNmRplns& d, TServidorRemoto& c) {
  SClientDataSet& q = d.QryNmContr;
  Definir(q, c, "DtsPNmContr", "cod_empl > 0",
          {"SELECT COD_EMPR,COD_EMPL,NRO_CONT,IND_ACTI, COD_TNOM,COD_CCOS,COD_CENP,COD_GPRO,SUE_BASI,CON_FIJ1,",
           "       CON_FIJ2,CON_FIJ3,COD_CARG,RMT_NIVE, COD_ARBO,COD_NIV1,COD_NIV2,COD_NIV3,COD_NIV4,COD_NIV5,",
           "       COD_NIV6,COD_NIV7, ACT_ESTA ,ACT_USUA ,ACT_HORA", "  FROM NM_CONTR",
           "  WHERE COD_EMPR = :P_COD_EMPR", "    AND COD_EMPL = :P_COD_EMPL", "    AND NRO_CONT = :P_NRO_CONT"});
  q.SMainTable = "NM_CONTR";
  Parametro(q, "P_COD_EMPR", T::ftSmallint, TParamType::ptInput);
  Parametro(q, "P_COD_EMPL", T::ftFloat, TParamType::ptInput);
  Parametro(q, "P_NRO_CONT", T::ftString, TParamType::ptInput);
  Campo(q, "cod_empr", T::ftSmallint);
  d.QryNmContrcod_empl = Campo(q, "cod_empl", T::ftFloat, 0, false, "Identificación");
  Campo(q, "nro_cont", T::ftString, 12, false, "Contrato");
  Campo(q, "ind_acti", T::ftString, 1, false, "Indicador Actividad");
  Campo(q, "cod_tnom", T::ftSmallint, 0, false, "Clase Nomina");
  Campo(q, "cod_ccos", T::ftSmallint, 0, false, "Centro de Costo");
  Campo(q, "cod_cenp", T::ftSmallint, 0, false, "Centro de Pago");
  d.QryNmContrcod_gpro = Campo(q, "cod_gpro", T::ftSmallint, 0, false, "Grupo Prototipos");
  d.QryNmContrsue_basi = Campo(q, "sue_basi", T::ftFloat, 0, false, "Sueldo Basico");
  Campo(q, "con_fij1", T::ftFloat, 0, false, "Concepto Fijo 1");
  Campo(q, "con_fij2", T::ftFloat, 0, false, "Concepto Fijo 2");
  Campo(q, "con_fij3", T::ftFloat, 0, false, "Concepto Fijo 3");
  d.QryNmContrcod_carg = Campo(q, "cod_carg", T::ftString, 6, false, "Cargo");
  Campo(q, "rmt_nive", T::ftInteger, 0, false, "Dependencia");
  Campo(q, "cod_arbo", T::ftSmallint, 0, false, "Arbol");
  for (const char* lNivel : {"cod_niv1", "cod_niv2", "cod_niv3", "cod_niv4", "cod_niv5", "cod_niv6", "cod_niv7"}) {
    // Index 7 is the last character of the eight-letter name, so "cod_niv3" gives "Nivel 3". This
    // holds only for names of this length with a one-digit level.
    std::string lEtiqueta = std::string("Nivel ") + lNivel[7];
    Campo(q, lNivel, T::ftInteger, 0, false, lEtiqueta.c_str());
  }
  Campo(q, "act_esta", T::ftString, 1, false, "Estado");
  Campo(q, "act_usua", T::ftString, 8, false, "Usuario");
  Campo(q, "act_hora", T::ftDateTime, 0, false, "Hora");
}

// The columns of QryNmContr the sheet reads, as QryNmContr types them, for the whole company.
void DefinirContratosEmpresa(TDtmNmRplns& d, TServidorRemoto& c) {
  // Only the company is a parameter, so the result holds every contract of it and a reader has to
  // match employee and contract number itself. Types and lengths repeat those in DefinirContrato,
  // and a change there belongs here too.
  SClientDataSet& q = d.QryNmContrEmpresa;
  Definir(q, c, "DtsPNmContr", "cod_empl > 0",
          {"SELECT COD_EMPL,NRO_CONT,COD_GPRO,SUE_BASI,COD_CARG", "  FROM NM_CONTR", "  WHERE COD_EMPR = :P_COD_EMPR"});
  Parametro(q, "P_COD_EMPR", T::ftSmallint, TParamType::ptInput);
  Campo(q, "cod_empl", T::ftFloat);
  Campo(q, "nro_cont", T::ftString, 12);
  Campo(q, "cod_gpro", T::ftSmallint);
  Campo(q, "sue_basi", T::ftFloat);
  Campo(q, "cod_carg", T::ftString, 6);
}

void DefinirEmpresa(TDtmNmRplns& d, TServidorRemoto& c) {
  SClientDataSet& q = d.QryGnEmpre;
  // The statement selects every column, so the table below, not the SQL, says which ones have a
  // declared type. A column added to gn_empre gets no typed field until it has a row there.
  Definir(q, c, "DtsPGnEmpre", "cod_empr > 0", {"select * from gn_empre", "where   cod_empr = :pcodempr"});
  Parametro(q, "pcodempr", T::ftInteger, TParamType::ptUnknown);
  struct TDef {
    const char* Nombre;
    TFieldType Tipo;
    int Tamano;
    bool Fijo;
  };
  // Size is given for text columns and left at 0 for numbers, dates and the blob. The last value
  // marks fixed-length text and goes with ftFixedChar in each row.
  static const TDef lCampos[] = {
      {"cod_empr", T::ftSmallint, 0, false},  {"nom_empr", T::ftFixedChar, 80, true},
      {"emp_defa", T::ftFixedChar, 1, true},  {"dir_empr", T::ftFixedChar, 60, true},
      {"tel_empr", T::ftFixedChar, 30, true}, {"nit_empr", T::ftFloat, 0, false},
      {"nom_base", T::ftString, 50, false},   {"ini_empr", T::ftFixedChar, 10, true},
      {"bmp_repo", T::ftBlob, 0, false},      {"act_usua", T::ftFixedChar, 8, true},
      {"act_hora", T::ftDateTime, 0, false},  {"act_esta", T::ftFixedChar, 1, true},
      {"rif_empr", T::ftString, 20, false},   {"num_segu", T::ftString, 20, false},
      {"num_ince", T::ftString, 13, false},   {"pai_empr", T::ftSmallint, 0, false},
      {"TIP_ENTI", T::ftFixedChar, 1, true},  {"COD_MONE", T::ftSmallint, 0, false},
      {"GRU_EMPR", T::ftFixedChar, 1, true},  {"IND_ESTA", T::ftFixedChar, 1, true},
      {"MAN_VIST", T::ftFixedChar, 1, true},  {"COD_EMSE", T::ftSmallint, 0, false},
      {"CHK_CODI", T::ftFixedChar, 1, true},  {"COD_DIFL", T::ftSmallint, 0, false},
      {"CAS_CONT", T::ftInteger, 0, false},   {"NRO_CUEN", T::ftString, 20, false},
      {"TIP_CUEN", T::ftFixedChar, 1, true},  {"NOM_ENTB", T::ftString, 90, false},
      {"SER_CORR", T::ftString, 150, false},  {"PUE_RTOC", T::ftInteger, 0, false},
      {"USA_GMAI", T::ftString, 1, false},    {"USA_ESSL", T::ftString, 1, false},
      {"USA_EXCH", T::ftString, 1, false},    {"USA_ETLS", T::ftString, 1, false},
      {"UNI_DADE", T::ftString, 30, false},   {"UNI_DADS", T::ftString, 30, false},
      {"CEN_TAVO", T::ftString, 30, false},   {"TER_MINA", T::ftString, 30, false},
      {"FOR_CTVO", T::ftString, 30, false},   {"ADJ_GUID", T::ftString, 36, false},
  };
  for (const TDef& lDef : lCampos) {
    TField* lCampo = Campo(q, lDef.Nombre, lDef.Tipo, lDef.Tamano, lDef.Fijo);
    // string_view compares the letters, where two const char pointers would compare addresses. The
    // match is case-sensitive, so renaming this row without changing the literal leaves
    // QryGnEmprenom_empr unassigned.
    if (std::string_view(lDef.Nombre) == "nom_empr") d.QryGnEmprenom_empr = lCampo;
  }
}

// These queries declare no fields, so their column names and types are not fixed by this code.
// QryNmPerio is the only one here that needs more than the company.
void DefinirBusquedas(TDtmNmRplns& d, TServidorRemoto& c) {
  // Rows come ordered by concept name, not by code, so a search by cod_conc cannot count on sorted
  // codes.
  Definir(d.QryNmConce, c, "DtsPNmConce", "cod_conc > 0",
          {"select * from nm_conce ", "where cod_empr = :EMPR", "order by nom_conc"});
  Parametro(d.QryNmConce, "EMPR", T::ftInteger, TParamType::ptUnknown);

  Definir(d.QryBiCargo, c, "DtsPBiCargo", "cod_empr > 0",
          {"select cod_empr,cod_carg,nom_carg", "from    bi_cargo", "where cod_empr = :P_COD_EMPR"});
  // The type is left open here; ReabrirPorEmpresa supplies the company as an integer when it opens
  // a query of this kind.
  Parametro(d.QryBiCargo, "P_COD_EMPR", T::ftUnknown, TParamType::ptUnknown);

  Definir(d.QryGnCCost, c, "DtsPGnCCost", "cod_empr > 0",
          {"select cod_empr,cod_ccos,nom_ccos", "from    gn_ccost", "where cod_empr = :P_COD_EMPR"});
  Parametro(d.QryGnCCost, "P_COD_EMPR", T::ftUnknown, TParamType::ptUnknown);

  // The two tables are joined on tree kind, tree, company, level number and node code. Dropping
  // one of these conditions could pair a node with names from another company or tree. Only level
  // 2 nodes of the 'BI' trees are returned.
  Definir(
      d.QryNiveles, c, "DtsPNiveles", "cod_empr > 0",
      {"select a.cod_empr,a.cod_arbo,rmt_aniv,nom_nive,a.num_nive,", "       a.cod_nive,rmt_ante  ",
       "from gn_anive a,gn_nivel  b", "where  a.ide_arbo    = 'BI' ", "and    a.cod_empr    = :pCodEmpr",
       "and    a.cod_arbo    = b.cod_arbo", "and    a.num_nive    = b.num_nive", "and    a.ide_arbo    = b.ide_arbo",
       "and    a.cod_empr    = b.cod_empr", "and    a.cod_nive    = b.cod_nive", "and    b.num_nive    = 2"});
  // The statement spells this parameter :pCodEmpr, so finding it depends on a lookup that ignores
  // case.
  Parametro(d.QryNiveles, "PCODEMPR", T::ftUnknown, TParamType::ptUnknown);

  Definir(d.QryNmGprot, c, "DtsPNmGprot", "COD_EMPR > 0",
          {"select COD_EMPR,COD_GPRO,COD_PARE", "from    NM_GPROT", "where COD_EMPR = :P_COD_EMPR"});
  Parametro(d.QryNmGprot, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);

  // Selects the periods that overlap the range, not just those inside it. For a range from day 10
  // to day 20, a period 1 to 15 counts (15 >= 10 and 1 <= 20) and so does 16 to 30, but 21 to 30
  // does not, since 21 is past 20. A period that only touches an end still counts.
  Definir(d.QryNmPerio, c, "DtsPNmPerio", "COD_EMPR > 0",
          {"select  * from NM_PERIO", "where  COD_EMPR  =  :P_COD_EMPR", "and      FEC_HAST  >= :P_FEC_INIC",
           "and      FEC_DESD <=  :P_FEC_HAST", "order by  FEC_DESD, FEC_HAST"});
  Parametro(d.QryNmPerio, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);
  Parametro(d.QryNmPerio, "P_FEC_INIC", T::ftDateTime, TParamType::ptUnknown);
  Parametro(d.QryNmPerio, "P_FEC_HAST", T::ftDateTime, TParamType::ptUnknown);
}

void DefinirNoLeidas(TDtmNmRplns& d, TServidorRemoto& c) {
  Definir(d.QryNmParco, c, "DtsPNmParco", "cod_empr > 0", {"select * from nm_parco", "where cod_empr = :PCODEMPR"});
  Parametro(d.QryNmParco, "PCODEMPR", T::ftUnknown, TParamType::ptUnknown);

  // The parentheses around the OR matter: AND binds tighter, so without them 'COR' rows would skip
  // the COD_SUCU test and 'BAN' rows would come from every company.
  Definir(d.QryNmEntid, c, "DtsPNmEntid", "COD_EMPR >0",
          {"SELECT  COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID ", "WHERE  COD_EMPR  =  :P_COD_EMPR",
           "AND        (TIP_ENTI     =  'COR'  OR TIP_ENTI = 'BAN')", "and          COD_SUCU  =  0"});
  Parametro(d.QryNmEntid, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);
  Campo(d.QryNmEntid, "cod_empr", T::ftSmallint);
  Campo(d.QryNmEntid, "cod_enti", T::ftSmallint);
  Campo(d.QryNmEntid, "nom_enti", T::ftString, 40);
  Campo(d.QryNmEntid, "tip_enti", T::ftString, 3);

  // Same table as QryNmEntid with the other two entity types, and without its COD_SUCU condition,
  // so an entity may appear once per branch row.
  Definir(d.QryNmEntid2, c, "DtsPNmEntid2", "COD_EMPR >0",
          {"SELECT  COD_EMPR, COD_ENTI, NOM_ENTI, TIP_ENTI FROM NM_ENTID ", "WHERE  COD_EMPR = :P_COD_EMPR",
           "AND       (TIP_ENTI = 'AFP' OR TIP_ENTI = 'EPS')"});
  Parametro(d.QryNmEntid2, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);
  Campo(d.QryNmEntid2, "COD_EMPR", T::ftSmallint);
  Campo(d.QryNmEntid2, "COD_ENTI", T::ftSmallint);
  Campo(d.QryNmEntid2, "NOM_ENTI", T::ftString, 40);
  Campo(d.QryNmEntid2, "tip_enti", T::ftString, 3);

  // Splits accounts by the same type pairs as the entity queries: 'COR' and 'BAN' here, 'EPS' and
  // 'AFP' in QryNmCuent2, which leaves out the account number.
  Definir(d.QryNmCuent, c, "DtsPNmCuent", "COD_EMPR > 0",
          {"SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI,NRO_CUEN, TIP_ENTI FROM NM_CUENT ",
           "WHERE  COD_EMPR = :P_COD_EMPR ", "AND (TIP_ENTI = 'COR' OR TIP_ENTI = 'BAN')"});
  Parametro(d.QryNmCuent, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);
  Campo(d.QryNmCuent, "cod_empr", T::ftSmallint);
  Campo(d.QryNmCuent, "cod_empl", T::ftFloat);
  Campo(d.QryNmCuent, "nro_cont", T::ftString, 12);
  Campo(d.QryNmCuent, "cod_enti", T::ftSmallint);
  Campo(d.QryNmCuent, "nro_cuen", T::ftString, 20);
  Campo(d.QryNmCuent, "tip_enti", T::ftString, 3);

  Definir(d.QryNmCuent2, c, "DtsPNmCuent2", "COD_EMPR>0",
          {"SELECT COD_EMPR, COD_EMPL, NRO_CONT,COD_ENTI, TIP_ENTI FROM NM_CUENT ", "WHERE  COD_EMPR =:P_COD_EMPR",
           "AND (TIP_ENTI = 'EPS' OR TIP_ENTI = 'AFP')"});
  Parametro(d.QryNmCuent2, "P_COD_EMPR", T::ftSmallint, TParamType::ptUnknown);
  Campo(d.QryNmCuent2, "cod_empr", T::ftSmallint);
  Campo(d.QryNmCuent2, "cod_empl", T::ftFloat);
  Campo(d.QryNmCuent2, "cod_enti", T::ftSmallint);
  Campo(d.QryNmCuent2, "tip_enti", T::ftString, 3);
  // Declared last although the statement selects it third, so a field's position in this dataset
  // is not its column's position in the SQL.
  Campo(d.QryNmCuent2, "NRO_CONT", T::ftString, 12);

  // Gets only its connection and provider here: no statement, filter, parameter or field, so
  // ReabrirPorEmpresa has no first parameter to fill from this setup.
  d.QryBiEmple.RemoteServer = &c;
  d.QryBiEmple.ProviderName = "DtsPBiEmple";
}

// Takes no connection because this dataset has no provider or SQL: its rows are put in by code, as
// the PDF module does with CargarInforme. Each row is an integer Control and a line of text
// declared at 250 characters.
void DefinirInforme(TDtmNmRplns& d) {
  d.CdsInforme.AutoApply = false;
  d.CdsInformeControl = Campo(d.CdsInforme, "Control", T::ftInteger);
  d.CdsInformeRegistro = Campo(d.CdsInforme, "Registro", T::ftString, 250);
}

}  // namespace

std::string TextoResumen(const TResumenGeneracion& pResumen) {
  // The std::string wrapper is needed: the choice yields a plain char pointer, and adding ": " to
  // that would not compile. A stopped run reports its counts too, and only the opening words
  // differ. Each count goes with its singular and plural, so Contar can pick the noun.
  return std::string(pResumen.Detenido ? "Proceso detenido por el usuario" : "Planilla escrita") + ": " +
         Contar(pResumen.Filas, "fila", "filas") + ", " + Contar(pResumen.Empleados, "empleado", "empleados") + ", " +
         Contar(pResumen.Bloques, "bloque", "bloques") + ", " + Contar(pResumen.Paginas, "página", "páginas");
}

// Nothing is opened here, so the module can be built over a connection that has no server behind
// it, as the PDF module does. The connection is held by reference and its address is given to the
// queries, so it must outlive this object.
TDtmNmRplns::TDtmNmRplns(TServidorRemoto& pConexion) : FConexion(pConexion) {
  DefinirNomina(*this, pConexion);
  DefinirContrato(*this, pConexion);
  DefinirContratosEmpresa(*this, pConexion);
  DefinirEmpresa(*this, pConexion);
  DefinirBusquedas(*this, pConexion);
  DefinirNoLeidas(*this, pConexion);
  DefinirInforme(*this);
}

TDtmNmRplns::~TDtmNmRplns() = default;

void TDtmNmRplns::ReabrirPorEmpresa(SClientDataSet& pQuery) {
  pQuery.Close();
  // Needs Application().Tag to hold the company code already, and the query's first parameter to
  // be the company. Closing first makes Open read again, so rows of the earlier company are not
  // kept. Further parameters, such as the two dates of QryNmPerio, are left as they were.
  pQuery.Params()[0].SetAsInteger(Application().Tag);
  pQuery.Open();
}

void TDtmNmRplns::ReabrirConsultasEmpresa() {
  // Each query in ConsultasEmpresa must meet what ReabrirPorEmpresa asks of its first parameter.
  // They are reopened in list order, and an exception from one leaves those after it untouched.
  for (SClientDataSet* lQuery : ConsultasEmpresa) ReabrirPorEmpresa(*lQuery);
}

// The six queries listed have the company as their sole parameter, so each can be given to
// ReabrirPorEmpresa. QryNmPerio also needs dates and is not among them. The pointers lead to
// members of this object and are valid only while it lives.
std::vector<SClientDataSet*> TDtmNmRplns::ConsultasPlanilla() {
  return {&QryGnEmpre, &QryNmGprot, &QryNmConce, &QryGnCCost, &QryBiCargo, &QryNiveles};
}

}  // namespace znm
