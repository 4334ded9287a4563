/*
 * Checks date helpers that build a date from a month outside 1 to 12, add days, weeks, months or
 * years, find the limits of a month and test for leap years. The tables of cases go through
 * EsperarFecha, which splits the result into year, month and day and also demands midnight.
 * Separate tests cover kept times of day, errors and month limits. The century years need care:
 * EsBisiesto takes 1900 and 2100 as leap years, while the dates built there end February on the
 * 28th.
 */
#include "datamodule/UGnLibre.h"

#include <gtest/gtest.h>

#include "dataset/ClientDataSet.h"
#include "dataset/DataErrors.h"
#include "runtime/Errors.h"

namespace znm {
namespace {

struct TFecha {
  uint16_t Ano, Mes, Dia;
};

TFecha Partes(TDateTime pFecha) {
  TFecha lFecha{};
  DecodeDate(pFecha, lFecha.Ano, lFecha.Mes, lFecha.Dia);
  return lFecha;
}

void EsperarFecha(TDateTime pFecha, TFecha pEsperada) {
  const TFecha lFecha = Partes(pFecha);
  EXPECT_EQ(lFecha.Ano, pEsperada.Ano);
  EXPECT_EQ(lFecha.Mes, pEsperada.Mes);
  EXPECT_EQ(lFecha.Dia, pEsperada.Dia);
  EXPECT_EQ(pFecha, DateOf(pFecha)) << "a built date is at midnight";
}

// Only divisibility by four counts here, so 1900 and 2100 are true. The length of February cannot
// be taken from this function, as the century cases below show.
TEST(EsBisiesto, CadaCuartoAnoSinLaReglaDelSiglo) {
  EXPECT_TRUE(EsBisiesto(2000));
  EXPECT_TRUE(EsBisiesto(2100));
  EXPECT_TRUE(EsBisiesto(1900));
  EXPECT_FALSE(EsBisiesto(2023));
}

struct TCasoConstruir {
  const char* Nombre;
  uint16_t Ano;
  // Signed, unlike year and day, because months of zero and below are valid input that counts back
  // from January.
  int16_t Mes;
  uint16_t Dia;
  TFecha Esperada;
};

class ConstruirFechaCasos : public testing::TestWithParam<TCasoConstruir> {};

TEST_P(ConstruirFechaCasos, LlevaMesYDiaASuRango) {
  const TCasoConstruir& c = GetParam();
  EsperarFecha(ConstruirFecha(c.Ano, c.Mes, c.Dia), c.Esperada);
}

// The month is carried into the year first and the day is then cut to that month's length. Month 0
// of 2024 is December 2023, so -1 is November 2023, where day 31 becomes 30, and -12 is December
// 2022; month 25 is two years on, January 2026.
INSTANTIATE_TEST_SUITE_P(Casos, ConstruirFechaCasos,
                         testing::Values(TCasoConstruir{"Mes13", 2024, 13, 15, {2025, 1, 15}},
                                         TCasoConstruir{"Mes0", 2024, 0, 10, {2023, 12, 10}},
                                         TCasoConstruir{"MesMenos1", 2024, -1, 31, {2023, 11, 30}},
                                         TCasoConstruir{"MesMenos12", 2024, -12, 5, {2022, 12, 5}},
                                         TCasoConstruir{"Mes25", 2024, 25, 1, {2026, 1, 1}},
                                         TCasoConstruir{"Febrero31NoBisiesto", 2023, 2, 31, {2023, 2, 28}},
                                         TCasoConstruir{"Febrero30Bisiesto", 2024, 2, 30, {2024, 2, 29}},
                                         TCasoConstruir{"Abril31", 2024, 4, 31, {2024, 4, 30}},
                                         TCasoConstruir{"Febrero1900EsDia28", 1900, 2, 29, {1900, 2, 28}},
                                         TCasoConstruir{"Febrero2000EsBisiesto", 2000, 2, 30, {2000, 2, 29}},
                                         TCasoConstruir{"Febrero2100EsDia28", 2100, 2, 31, {2100, 2, 28}}),
                         [](const auto& pInfo) { return pInfo.param.Nombre; });

// Cutting the day down applies only up to 31, a day that some month has; 32 and 0 throw instead.
// Years 0 and 10000 throw too.
TEST(ConstruirFecha, FallaConDiasQueNingunMesTieneYAnosFueraDeRango) {
  EXPECT_THROW(ConstruirFecha(2024, 4, 32), EConvertError);
  EXPECT_THROW(ConstruirFecha(2024, 5, 0), EConvertError);
  EXPECT_THROW(ConstruirFecha(0, 5, 1), EConvertError);
  EXPECT_THROW(ConstruirFecha(10000, 5, 1), EConvertError);
}

struct TCasoSuma {
  const char* Nombre;
  int16_t Cantidad;
  // Accepted in either case: 'm' for months, 'y' or 'A' for years, 's' for weeks and 'd' for days.
  char Unidad;
  TFecha Desde;
  TFecha Esperada;
};

class SumaAFechaCasos : public testing::TestWithParam<TCasoSuma> {};

TEST_P(SumaAFechaCasos, MueveAnosYMesesAMedianoche) {
  const TCasoSuma& c = GetParam();
  // A quarter of a day is six in the morning; starting there proves that the midnight result comes
  // from the function and not from the input.
  const TDateTime lDesde = EncodeDate(c.Desde.Ano, c.Desde.Mes, c.Desde.Dia) + 0.25;
  EsperarFecha(SumaAFecha(c.Cantidad, c.Unidad, lDesde, false), c.Esperada);
}

// The day is kept where the target month has it and cut where it has not: 31 January 2024 plus one
// month gives 29 February, and 29 February 2096 plus four years gives 28 February 2100.
INSTANTIATE_TEST_SUITE_P(Casos, SumaAFechaCasos,
                         testing::Values(TCasoSuma{"MesAFebreroBisiesto", 1, 'm', {2024, 1, 31}, {2024, 2, 29}},
                                         TCasoSuma{"MesAFebreroComun", 1, 'M', {2023, 1, 31}, {2023, 2, 28}},
                                         TCasoSuma{"MesAtras", -1, 'm', {2024, 3, 31}, {2024, 2, 29}},
                                         TCasoSuma{"MesCruzaAno", 1, 'm', {2024, 12, 15}, {2025, 1, 15}},
                                         TCasoSuma{"AnoDesde29Febrero", 1, 'y', {2024, 2, 29}, {2025, 2, 28}},
                                         TCasoSuma{"AnoConA", -2, 'A', {2024, 6, 10}, {2022, 6, 10}},
                                         TCasoSuma{"Enero2100MasUnMes", 1, 'm', {2100, 1, 31}, {2100, 2, 28}},
                                         TCasoSuma{"Febrero2096MasCuatroAnos", 4, 'y', {2096, 2, 29}, {2100, 2, 28}}),
                         [](const auto& pInfo) { return pInfo.param.Nombre; });

TEST(SumaAFecha, DiasYSemanasConservanLaHora) {
  const TDateTime d = EncodeDate(2024, 3, 10) + 0.75;
  EXPECT_EQ(SumaAFecha(2, 's', d, false), d + 14);
  EXPECT_EQ(SumaAFecha(-3, 'd', d, false), d - 3);
  // With true as last argument one more day is added: 1 day becomes 2, and 1 week becomes 7 + 1 =
  // 8.
  EXPECT_EQ(SumaAFecha(1, 'D', d, true), d + 2);
  EXPECT_EQ(SumaAFecha(1, 'S', d, true), d + 8);
}

TEST(SumaAFecha, RechazaUnaUnidadDesconocida) {
  try {
    SumaAFecha(1, 'x', EncodeDate(2024, 1, 1), false);
    // Without this line a call that throws nothing would let the test pass.
    FAIL() << "no error";
  } catch (const EUnidadTiempo& e) {
    EXPECT_STREQ(e.what(), "Unidad de Tiempo inválida para la función SumaAFecha");
  }
}

TEST(PrimerYUltimoDiaMes, DanLosLimitesDelMesAMedianoche) {
  // Starting at 15:30 shows that both functions drop the time, since the comparisons with
  // EncodeDate are exact.
  const TDateTime lFecha = EncodeDateTime(2024, 2, 10, 15, 30, 0, 0);
  EXPECT_EQ(PrimerDiaMes(lFecha), EncodeDate(2024, 2, 1));
  EXPECT_EQ(UltimoDiaMes(lFecha), EncodeDate(2024, 2, 29));
  EXPECT_EQ(UltimoDiaMes(EncodeDate(2023, 12, 5)), EncodeDate(2023, 12, 31));
  EXPECT_EQ(UltimoDiaMes(EncodeDate(2100, 1, 30)), EncodeDate(2100, 1, 31));
  EXPECT_EQ(UltimoDiaMes(EncodeDate(2100, 2, 3)), EncodeDate(2100, 2, 28));
}

}  // namespace
}  // namespace znm
