#pragma once
// A small payroll database on either engine for the sheet tests, holding only the tables and
// columns that the module's statements read (no more: a customer's database is not
// made by us), and a data module over it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datamodule/DNmRplns.h"
#include "dataset/ServidorRemoto.h"
#include "support/Globales.h"
#include "support/PorMotor.h"

namespace znm {

struct TMov {
  double Empleado;
  std::string Contrato;
  int Concepto;
  double Valor;
  double Cantidad = 0;
  std::string Fecha = "2024-05-15 00:00:00";
  int Nivel2 = 10;   // -1: null
  int Centro = 100;  // -1: null
  int Clase = 1;
  std::string Tipo = "N";
};

class TBaseHoja {
 public:
  explicit TBaseHoja(const std::string& pMotor = "sqlite");
  ~TBaseHoja();
  TBaseHoja(const TBaseHoja&) = delete;
  TBaseHoja& operator=(const TBaseHoja&) = delete;

  void Exec(const std::string& pSql);
  bool EsSqlite() { return FBase.Db().EsSqlite(); }
  void Empleado(double pCodigo, const std::string& pApellidos, const std::string& pNombres);
  void Contrato(double pEmpleado, const std::string& pContrato, int pGrupo, const std::string& pCargo, double pSueldo);
  void Movimientos(const std::vector<TMov>& pMovs, const std::string& pTabla = "nm_preno");

  // Opens the lookups for company 1 and QryNomina over nm_preno for May 2024 in the
  // given order, as the request form leaves them.
  TDtmNmRplns& Modulo();
  void AbrirNomina(const std::string& pOrden);

  // Writes the sheet into the test folder and reads it back as UTF-8 lines; every
  // line must end in CR LF.
  std::vector<std::string> Generar();
  // The sheet's bytes as the last Generar wrote them.
  std::string Bytes() const;
  // The summary of the last Generar.
  const TResumenGeneracion& Resumen() const { return FResumen; }
  std::string Carpeta() const { return FCarpeta.string(); }
  std::string Archivo() const;

 private:
  TGlobales FGlobales;  // first: the globals come back after everything else is gone
  std::filesystem::path FCarpeta;
  TBaseConServidor FBase;
  std::unique_ptr<TDtmNmRplns> FModulo;
  TResumenGeneracion FResumen;
};

// Employee 7 "RÍOS ANA" with contract C-1 in group 1 and more concepts than the block's
// three columns hold: 13 earnings (101 to 113) of 10 and 25 deductions (201 to 225) of 1.
void ContratoQueDesbordaLasColumnas(TBaseHoja& b);

// What the progress window of a generation was told; its view and the pump fill it.
struct TRegistroProgreso {
  int Mostrado = 0;
  int Ocultado = 0;
  int Errores = 0;
  int DetenerEnFila = 0;                   // the pump presses "Detener Proceso" when this row starts
  std::vector<std::string> LineasDeError;  // the error line each time it changed
  std::vector<std::string> Mensajes;
  TLogicaProgreso* Frm = nullptr;  // the window that exists, if any
};

// Shows the module's generations through a recording view, with a pump that may stop them.
void Observar(TDtmNmRplns& d, TRegistroProgreso& r);

// One letter per line kind, runs of filler as F<n>: "TRDS" header, "E" employee,
// "C" concept row, "S" spacer, "t" totals, "_" separator.
std::string Forma(const std::vector<std::string>& pLineas);

std::string Blancos(size_t n);
// Pads or cuts to a width in characters: the layouts' columns, written out by hand.
std::string Izq(const std::string& pTexto, size_t pAncho);
std::string Der(const std::string& pTexto, size_t pAncho);
// Characters pDesde (1-based, as the layouts count columns) to the end or pAncho of them.
std::string Col(const std::string& pLinea, size_t pDesde, size_t pAncho = std::string::npos);

extern const char* const KOrdenIdentificacion;
extern const char* const KOrdenClase;
extern const char* const KOrdenAlfabetico;

}  // namespace znm
