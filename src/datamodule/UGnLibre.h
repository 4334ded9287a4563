#pragma once
// General routines of the module: calendar arithmetic on dates, the first and last
// day of a month, and opening a parameterised query only when its values changed.

#include <cstdint>
#include <vector>

#include "dataset/Valor.h"
#include "runtime/DateTime.h"
#include "runtime/Errors.h"

namespace znm {

class SClientDataSet;

// SumaAFecha was given a unit other than A, Y, M, D or S.
class EUnidadTiempo : public Exception {
 public:
  using Exception::Exception;
};

// Every fourth year, with no exception for centuries (1900 and 2100 are leap here).
bool EsBisiesto(uint16_t pAno);
// Brings the month into 1..12 and the day into the month, then builds the date;
// EConvertError when it still does not exist (day 0, above 31, year outside 1..9999).
TDateTime ConstruirFecha(uint16_t pAno, int16_t pMes, uint16_t pDia);
// pUnidad: A or Y years, M months, D days, S weeks (either case).
TDateTime SumaAFecha(int16_t pCantidad, char pUnidad, TDateTime pFecha, bool pSumarDia);
TDateTime PrimerDiaMes(TDateTime pFecha);
TDateTime UltimoDiaMes(TDateTime pFecha);

// Whether every value equals the dataset's parameter at the same position.
bool ParametrosIguales(SClientDataSet& pDataSet, const std::vector<TValor>& pValores);
// Opens pDataSet with the values for its parameters by position, going back to the
// server only when they changed, and leaves it at its first row.
// EParametroNoAsignado for an input parameter left without a value.
void AbrirConsulta(SClientDataSet& pDataSet, const std::vector<TValor>& pValores);

}  // namespace znm
