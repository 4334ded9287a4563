/*
 * Moves dates by days, weeks, months or years, and opens datasets with the parameter values given.
 * Month and year moves go through ConstruirFecha, which brings the month into range and shortens
 * the day to fit. AbrirConsulta compares the values with those the dataset holds and leaves it
 * open when they match; otherwise it closes it, assigns each value by the parameter's declared
 * type and refuses to open while an input parameter is null.
 */
#include "datamodule/UGnLibre.h"

#include <string>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"

namespace znm {

bool EsBisiesto(uint16_t pAno) { return pAno % 4 == 0; }

namespace {

// February's last day by the Gregorian rule: trusting EsBisiesto here would make
// 29 February 2100 a date, and moving a month from 31 January 2100 would fail.
uint16_t UltimoDiaFebrero(uint16_t pAno) { return IsLeapYear(pAno) ? 29 : 28; }

// Only days that other months do have are brought down; a day such as 0 or 32 passes unchanged to
// EncodeDate.
uint16_t AjustarDia(uint16_t pAno, int16_t pMes, uint16_t pDia) {
  if (pMes == 2 && pDia >= 29 && pDia <= 31) return UltimoDiaFebrero(pAno);
  if ((pMes == 4 || pMes == 6 || pMes == 9 || pMes == 11) && pDia == 31) return 30;
  return pDia;
}

}  // namespace

TDateTime ConstruirFecha(uint16_t pAno, int16_t pMes, uint16_t pDia) {
  const int16_t lDireccion = pMes == 0 ? -1 : (pMes > 0 ? 1 : -1);
  // Each turn trades twelve months for one year: month 14 of 2023 becomes 2 of 2024, and month 0
  // of 2024 becomes 12 of 2023.
  while (pMes < 1 || pMes > 12) {
    pAno = uint16_t(pAno + lDireccion);
    pMes = int16_t(pMes - 12 * lDireccion);
  }
  // The day is fitted last, as February's length depends on the year reached.
  return EncodeDate(pAno, uint16_t(pMes), AjustarDia(pAno, pMes, pDia));
}

TDateTime SumaAFecha(int16_t pCantidad, char pUnidad, TDateTime pFecha, bool pSumarDia) {
  const TDateTime lInicio = pSumarDia ? pFecha + 1 : pFecha;
  const char lUnidad = (pUnidad >= 'a' && pUnidad <= 'z') ? char(pUnidad - 'a' + 'A') : pUnidad;
  uint16_t lAno, lMes, lDia;
  // Years and months are rebuilt from the decoded date and so lose the time of day, which days and
  // weeks keep.
  switch (lUnidad) {
    case 'A':
    case 'Y':
      DecodeDate(lInicio, lAno, lMes, lDia);
      return ConstruirFecha(uint16_t(lAno + pCantidad), int16_t(lMes), lDia);
    case 'M': DecodeDate(lInicio, lAno, lMes, lDia); return ConstruirFecha(lAno, int16_t(lMes + pCantidad), lDia);
    case 'D': return lInicio + pCantidad;
    case 'S': return lInicio + 7.0 * pCantidad;
    default: throw EUnidadTiempo("Unidad de Tiempo inválida para la función SumaAFecha");
  }
}

TDateTime PrimerDiaMes(TDateTime pFecha) {
  uint16_t lAno, lMes, lDia;
  DecodeDate(pFecha, lAno, lMes, lDia);
  return EncodeDate(lAno, lMes, 1);
}

// Relies on the day being shortened: a month after 31 January 2024 is 29 February, and the day
// before 1 February is 31 January.
TDateTime UltimoDiaMes(TDateTime pFecha) { return PrimerDiaMes(SumaAFecha(1, 'm', pFecha, false)) - 1; }

namespace {

// Fewer values than parameters are accepted; the parameters left over keep what they hold.
void ComprobarCantidad(SClientDataSet& pDataSet, const std::vector<TValor>& pValores) {
  if (int(pValores.size()) > pDataSet.Params().Count())
    throw EDatabaseError(pDataSet.Name() + ": se dieron " + std::to_string(pValores.size()) + " valores para " +
                         std::to_string(pDataSet.Params().Count()) + " parámetros");
}

// The value's own kind decides, for parameters whose declared type does not.
void AsignarPorTipoDelValor(TParam& pParam, const TValor& pValor) {
  switch (pValor.Tipo()) {
    case TTipoValor::Int16: pParam.AsignarEntero16(pValor); break;
    case TTipoValor::Int32:
    case TTipoValor::Int8:
    case TTipoValor::UInt8:
    case TTipoValor::UInt16:
    case TTipoValor::UInt32:
    case TTipoValor::UInt64: pParam.AsignarEntero32(pValor); break;
    case TTipoValor::Single:
    case TTipoValor::Double:
    case TTipoValor::Currency: pParam.SetAsFloat(pValor.ComoReal()); break;
    case TTipoValor::Date: pParam.SetAsDateTime(pValor.ComoReal()); break;
    case TTipoValor::Text: pParam.SetAsString(pValor.ComoTexto()); break;
    default: pParam.SetValue(pValor);
  }
}

// The declared type wins over the value's own: a number given to an ftString parameter is assigned
// as text.
void Asignar(TParam& pParam, const TValor& pValor) {
  switch (pParam.DataType) {
    case TFieldType::ftString: pParam.SetAsString(pValor.ComoTexto()); break;
    case TFieldType::ftSmallint: pParam.AsignarEntero16(pValor); break;
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLongWord:
    case TFieldType::ftShortint:
    case TFieldType::ftByte: pParam.AsignarEntero32(pValor); break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftSingle: pParam.SetAsFloat(pValor.ComoReal()); break;
    case TFieldType::ftDate: pParam.SetAsDate(pValor.ComoReal()); break;
    case TFieldType::ftDateTime: pParam.SetAsDateTime(pValor.ComoReal()); break;
    default: AsignarPorTipoDelValor(pParam, pValor);
  }
}

void ComprobarAsignados(SClientDataSet& pDataSet) {
  TParams& lParams = pDataSet.Params();
  for (int i = 0; i < lParams.Count(); ++i)
    if (lParams[i].ParamType == TParamType::ptInput && lParams[i].IsNull())
      throw EParametroNoAsignado("No se ha asignado el parámetro " + std::to_string(i + 1) + " de la consulta " +
                                 pDataSet.Name());
}

}  // namespace

bool ParametrosIguales(SClientDataSet& pDataSet, const std::vector<TValor>& pValores) {
  ComprobarCantidad(pDataSet, pValores);
  // With no values there is nothing to compare, so AbrirConsulta reopens the dataset each time; a
  // null or empty value has the same effect.
  if (pValores.empty()) return false;
  for (size_t i = 0; i < pValores.size(); ++i) {
    if (pValores[i].EsVacioONulo()) return false;
    if (!pValores[i].MismoValor(pDataSet.Params()[int(i)].Value())) return false;
  }
  return true;
}

void AbrirConsulta(SClientDataSet& pDataSet, const std::vector<TValor>& pValores) {
  if (!pDataSet.Active() || !ParametrosIguales(pDataSet, pValores)) {
    // ParametrosIguales is not called on a closed dataset, so the count is checked here before any
    // parameter is indexed.
    ComprobarCantidad(pDataSet, pValores);
    pDataSet.Close();
    // A null or empty value is skipped, so its parameter keeps an earlier value if it had one; an
    // input parameter still null makes ComprobarAsignados throw, with the dataset already closed.
    for (size_t i = 0; i < pValores.size(); ++i)
      if (!pValores[i].EsVacioONulo()) Asignar(pDataSet.Params()[int(i)], pValores[i]);
    ComprobarAsignados(pDataSet);
    pDataSet.Open();
  }
  if (pDataSet.Active() && pDataSet.RecordCount() > 0) pDataSet.First();
}

}  // namespace znm
