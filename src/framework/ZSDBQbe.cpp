/*
 * Narrows a dataset's rows by adding the user's conditions to its SQL and reopening it.
 * Inicializar has to run first: it keeps the statement lines that each Aplicar starts from, so new
 * conditions replace the earlier ones instead of piling up. Aplicar checks each condition against
 * Campos, turns its text into a typed value and binds it to a numbered parameter. The dataset
 * changes only after all of that has worked, and a failure from then on puts the previous lines
 * and parameter values back.
 */
#include "framework/ZSDBQbe.h"

#include <charconv>
#include <cmath>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "runtime/Errors.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace znm {

namespace {

bool EsTexto(TFieldType pTipo) {
  return pTipo == TFieldType::ftString || pTipo == TFieldType::ftFixedChar || pTipo == TFieldType::ftWideString;
}

bool EsReal(TFieldType pTipo) {
  return pTipo == TFieldType::ftFloat || pTipo == TFieldType::ftCurrency || pTipo == TFieldType::ftSingle ||
         pTipo == TFieldType::ftBCD;
}

bool EsLetraDeNombre(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The test covers a whole line, which Aplicar then moves to the end as one piece, so the order
// clause needs a line of its own.
bool EsLineaOrden(const std::string& pLinea) { return LowerCase(pLinea).find("order by") != std::string::npos; }

// The capitals lower() leaves as they are under a C collation (PostgreSQL's) or always
// (SQLite's), Spanish ones among them, and their small letters in the same order.
constexpr const char* KMayusculas =
    "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞĀĂĄĆĈĊČĎĐĒĔĖĘĚĜĞĠĢĤĦĨĪĬĮİĲĴĶĹĻĽĿŁŃŅŇŊŌŎŐŒŔŖŘŚŜŞŠŢŤŦŨŪŬŮŰŲŴŶŹŻŽŸ";
// translate() pairs the letters by position: a letter added to one list needs its partner at the
// same place in the other, or the letters after it fold to the wrong ones.
constexpr const char* KMinusculas =
    "àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþāăąćĉċčďđēĕėęěĝğġģĥħĩīĭįiĳĵķĺļľŀłńņňŋōŏőœŕŗřśŝşšţťŧũūŭůűųŵŷźżžÿ";

// pExpresion in small letters for "empieza por", the same on both engines: lower()
// for ASCII and for what the database's collation folds, translate() for the Latin
// letters beyond ASCII.
std::string EnMinusculas(const std::string& pExpresion) {
  return std::string("translate(lower(") + pExpresion + "), '" + KMayusculas + "', '" + KMinusculas + "')";
}

// Where pPalabra stands in pTexto as a word of its own, or npos.
size_t BuscarPalabra(const std::string& pTexto, const std::string& pPalabra, size_t pDesde = 0) {
  for (size_t i = pTexto.find(pPalabra, pDesde); i != std::string::npos; i = pTexto.find(pPalabra, i + 1)) {
    // A match counts only when no letter, digit or underscore touches it: "where" is not found in
    // "nowhere", nor "cod" in "cod_empl".
    const bool lInicio = i == 0 || !EsLetraDeNombre(pTexto[i - 1]);
    const size_t lFin = i + pPalabra.size();
    if (lInicio && (lFin == pTexto.size() || !EsLetraDeNombre(pTexto[lFin]))) return i;
  }
  return std::string::npos;
}

// The column as the statement names it: "a.cod_empl" where the select list qualifies
// it, so a condition is not ambiguous between the joined tables.
std::string Columna(const std::string& pSentencia, const std::string& pCampo) {
  // Only the field name is lowered here, so pSentencia must already be in small letters.
  std::string lCampo = LowerCase(pCampo);
  for (size_t i = BuscarPalabra(pSentencia, lCampo); i != std::string::npos;
       i = BuscarPalabra(pSentencia, lCampo, i + 1)) {
    if (i < 2 || pSentencia[i - 1] != '.') continue;
    // Walks back over the qualifier before the point. In "select a.cod_empl" the name is found at
    // 9 and the point at 8, lInicio stops at 7, and "a." goes before the name. The first qualified
    // appearance wins; without one the bare name is returned.
    size_t lInicio = i - 1;
    while (lInicio > 0 && EsLetraDeNombre(pSentencia[lInicio - 1])) --lInicio;
    if (lInicio < i - 1) return pSentencia.substr(lInicio, i - lInicio) + lCampo;
  }
  return lCampo;
}

double LeerReal(const std::string& pTexto, const TFormatSettings& pFormato) {
  std::string lTexto = Trim(pTexto);
  // from_chars reads a point whatever the region, so the first regional separator is replaced by
  // one. With a comma, "12,5" reads as 12.5, while "1,2,3" becomes "1.2,3", leaves ",3" unread and
  // is refused.
  if (const size_t lComa = lTexto.find(pFormato.DecimalSeparator);
      !pFormato.DecimalSeparator.empty() && lComa != std::string::npos)
    lTexto.replace(lComa, pFormato.DecimalSeparator.size(), ".");
  double lValor = 0;
  const char* lFin = lTexto.data() + lTexto.size();
  const auto [lResto, lError] = std::from_chars(lTexto.data(), lFin, lValor);
  // Infinity and not-a-number are no amount anyone types.
  if (lTexto.empty() || lError != std::errc() || lResto != lFin || !std::isfinite(lValor))
    throw EConvertError("no es un número");
  return lValor;
}

// Parameter values kept across a change of the lines, which re-derives the list.
struct TParametroGuardado {
  std::string Nombre;
  TFieldType Tipo;
  TParamType Clase;
  TValor Valor;
};

std::vector<TParametroGuardado> GuardarParametros(SClientDataSet& pQry) {
  std::vector<TParametroGuardado> lGuardados;
  for (int i = 0; i < pQry.Params().Count(); ++i) {
    const TParam& p = pQry.Params()[i];
    lGuardados.push_back({p.Name(), p.DataType, p.ParamType, p.Value()});
  }
  return lGuardados;
}

void RestaurarParametros(SClientDataSet& pQry, const std::vector<TParametroGuardado>& pGuardados) {
  for (const TParametroGuardado& g : pGuardados) {
    // Values are matched by name because the list may have been rebuilt in between; a saved name
    // that is no longer in it is skipped.
    TParam* p = pQry.Params().FindParam(g.Nombre);
    if (!p) continue;
    p->SetValue(g.Valor);
    p->DataType = g.Tipo;
    p->ParamType = g.Clase;
  }
}

}  // namespace

TValor ValorQbe(const TCampoQbe& pCampo, const std::string& pTexto, const TFormatSettings& pFormato) {
  try {
    // Text is bound untrimmed, so typed spaces take part in the comparison; the other types are
    // trimmed first. A type that is neither text, date nor real is read as a 32-bit integer.
    if (EsTexto(pCampo.Tipo)) return TValor::Text(pTexto);
    if (EsTipoFecha(pCampo.Tipo)) return TValor::Date(StrToDateTime(Trim(pTexto), pFormato));
    if (EsReal(pCampo.Tipo)) return TValor::Double(LeerReal(pTexto, pFormato));
    return TValor::Int32(StrToInt(Trim(pTexto)));
  } catch (const EConvertError&) {
    const char* lEsperado = EsTipoFecha(pCampo.Tipo) ? "una fecha válida"
                            : EsReal(pCampo.Tipo)    ? "un número válido"
                                                     : "un número entero válido";
    // Replaces the converter's own message with one that shows the typed text, the field's label
    // and the kind of value expected.
    throw EConvertError("El valor «" + pTexto + "» de «" + pCampo.Etiqueta + "» no es " + lEsperado);
  }
}

std::string PatronEmpiezaPor(const std::string& pTexto) {
  std::string lPatron;
  for (char c : pTexto) {
    // The escape goes before the character: "5%_a" becomes "5\%\_a%", where only the last "%" is a
    // wildcard. An empty text gives "%", which matches every text that is not null.
    if (c == '\\' || c == '%' || c == '_') lPatron += '\\';
    lPatron += c;
  }
  return lPatron + "%";
}

const char* NombreOperador(TOperadorQbe pOperador) {
  switch (pOperador) {
    case TOperadorQbe::Igual: return "igual a";
    case TOperadorQbe::Diferente: return "diferente de";
    case TOperadorQbe::Menor: return "menor que";
    case TOperadorQbe::Mayor: return "mayor que";
    case TOperadorQbe::Entre: return "entre";
    case TOperadorQbe::EmpiezaPor: return "empieza por";
  }
  return "";
}

SClientDataSet& TZSDBQbe::Consulta() const {
  if (!FDataSet) throw EDatabaseError("ZSDBQbe1: no tiene consulta asignada");
  return *FDataSet;
}

void TZSDBQbe::Inicializar(bool pUsuarioAuditor) {
  SClientDataSet& lQry = Consulta();
  FUsuarioAuditor = pUsuarioAuditor;
  // This copy is the base of every later Aplicar. Running Inicializar again without rebuilding the
  // statement would make the conditions already in it permanent.
  FSentencia.assign(lQry.SQL().begin(), lQry.SQL().end());
  lQry.Close();
  if (OnSetupParametros) OnSetupParametros();
  lQry.Open();
}

std::vector<TCampoQbe> TZSDBQbe::Campos() const {
  SClientDataSet& lQry = Consulta();
  std::vector<TCampoQbe> lCampos;
  for (int i = 0; i < lQry.FieldCount(); ++i) {
    const TField& f = lQry.Fields(i);
    const std::string lNombre = LowerCase(f.FieldName());
    // rfind from position 0 tests only the start of the name: "ACT_FECHA" is hidden from a user
    // who is not an auditor, "fact_num" is not.
    bool lExcluido = !FUsuarioAuditor && lNombre.rfind("act_", 0) == 0;
    for (const std::string& e : FExcluidos) lExcluido = lExcluido || SameText(e, f.FieldName());
    if (lExcluido || f.DataType() == TFieldType::ftBlob) continue;
    lCampos.push_back({f.FieldName(), f.DisplayLabel().empty() ? f.FieldName() : f.DisplayLabel(), f.DataType()});
  }
  return lCampos;
}

std::vector<TOperadorQbe> TZSDBQbe::Operadores(TFieldType pTipo) {
  std::vector<TOperadorQbe> lOperadores = {TOperadorQbe::Igual, TOperadorQbe::Diferente, TOperadorQbe::Menor,
                                           TOperadorQbe::Mayor, TOperadorQbe::Entre};
  if (EsTexto(pTipo)) lOperadores.push_back(TOperadorQbe::EmpiezaPor);
  return lOperadores;
}

void TZSDBQbe::Aplicar(const std::vector<TCondicionQbe>& pCondiciones) {
  SClientDataSet& lQry = Consulta();
  const std::vector<TCampoQbe> lCampos = Campos();

  std::vector<std::string> lLineas;
  std::string lOrden;
  // The body comes from the statement as built, but the order from the lines the dataset holds
  // now, so an order chosen since then survives. If several lines match, the last one is kept.
  for (const std::string& l : FSentencia)
    if (!EsLineaOrden(l)) lLineas.push_back(l);
  for (const std::string& l : lQry.SQL())
    if (EsLineaOrden(l)) lOrden = l;
  std::string lTexto;
  for (const std::string& l : lLineas) lTexto += LowerCase(l) + "\n";
  bool lHayWhere = BuscarPalabra(lTexto, "where") != std::string::npos;

  // Every value converts before anything changes.
  std::vector<std::pair<std::string, TValor>> lValores;
  for (const TCondicionQbe& c : pCondiciones) {
    const TCampoQbe* lCampo = nullptr;
    for (const TCampoQbe& f : lCampos)
      if (SameText(f.Nombre, c.Campo)) lCampo = &f;
    // Campos leaves out blobs, excluded fields and, for non-auditors, the audit ones, so a
    // condition on any of these ends here, before the dataset is touched.
    if (!lCampo) throw EDatabaseError("El campo «" + c.Campo + "» no se puede consultar");
    const std::string lColumna = Columna(lTexto, lCampo->Nombre);
    // Numbers each value by its place in lValores. An Igual followed by an Entre uses P_QBE_1,
    // then P_QBE_2 and P_QBE_3, so two conditions on one field never share a parameter.
    auto Marcador = [&](const TValor& pValor) {
      const std::string lNombre = "P_QBE_" + std::to_string(lValores.size() + 1);
      lValores.emplace_back(lNombre, pValor);
      return ":" + lNombre;
    };
    std::string lCondicion;
    switch (c.Operador) {
      case TOperadorQbe::Igual: lCondicion = lColumna + " = " + Marcador(ValorQbe(*lCampo, c.Valor, Formato)); break;
      case TOperadorQbe::Diferente:
        lCondicion = lColumna + " <> " + Marcador(ValorQbe(*lCampo, c.Valor, Formato));
        break;
      case TOperadorQbe::Menor: lCondicion = lColumna + " < " + Marcador(ValorQbe(*lCampo, c.Valor, Formato)); break;
      case TOperadorQbe::Mayor: lCondicion = lColumna + " > " + Marcador(ValorQbe(*lCampo, c.Valor, Formato)); break;
      case TOperadorQbe::Entre: {
        lCondicion = lColumna + " between " + Marcador(ValorQbe(*lCampo, c.Valor, Formato));
        // A separate statement from the lower bound, which fixes the order of the two Marcador
        // calls; inside one expression C++ could run either first.
        lCondicion += " and " + Marcador(ValorQbe(*lCampo, c.Valor2, Formato));
        break;
      }
      case TOperadorQbe::EmpiezaPor:
        if (!EsTexto(lCampo->Tipo))
          throw EConvertError("«" + lCampo->Etiqueta + "» no es un texto: no admite «empieza por»");
        // Column and pattern go through the same folding, so capitals do not matter. The pattern
        // itself still travels as a parameter; only its marker is written into the SQL.
        lCondicion = EnMinusculas(lColumna) + " like " +
                     EnMinusculas(Marcador(TValor::Text(PatronEmpiezaPor(c.Valor)))) + " escape '\\'";
        break;
    }
    // The first condition opens the where clause if the statement has none, and the following ones
    // join with "and". The parentheses keep the "and" of a between inside its own condition.
    std::string lLinea = lHayWhere ? " and    (" : " where  (";
    lLinea += lCondicion;
    lLinea += ") ";
    lLineas.push_back(std::move(lLinea));
    lHayWhere = true;
  }
  if (!lOrden.empty()) lLineas.push_back(lOrden);

  // Both copies must precede Assign, which re-derives the parameters. These lines include the
  // conditions in force until now, so a failure returns to the last good filter and not to the
  // unfiltered statement.
  const std::vector<std::string> lAnteriores(lQry.SQL().begin(), lQry.SQL().end());
  const std::vector<TParametroGuardado> lParametros = GuardarParametros(lQry);
  const bool lAbierta = lQry.Active();
  try {
    lQry.SQL().Assign(lLineas);
    // Values are set after Assign, once the new markers exist as parameters; the owner then
    // supplies its own again before the reopening.
    for (const auto& [lNombre, lValor] : lValores) lQry.ParamByName(lNombre).SetValue(lValor);
    if (OnSetupParametros) OnSetupParametros();
    lQry.Close();
    lQry.Open();
  } catch (...) {
    // Lines first, parameters second: assigning the lines rebuilds the list that the saved values
    // go into. The dataset is reopened only if it was open before.
    lQry.SQL().Assign(lAnteriores);
    RestaurarParametros(lQry, lParametros);
    try {
      lQry.Close();
      if (lAbierta) lQry.Open();
    } catch (const Exception&) {
      // The first failure is the one the user must see.
    }
    // The inner handler has finished by now, so this rethrows the failure that led here and not
    // one from the reopening.
    throw;
  }
}

}  // namespace znm
