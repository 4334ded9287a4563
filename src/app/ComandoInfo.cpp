// `znmrplns db info`: what a database holds for the report, read-only on either engine.

#include <cstdio>

#include "app/Ayuda.h"
#include "app/Comandos.h"
#include "app/OpcionesComunes.h"
#include "app/Terminal.h"
#include "datamodule/Movimientos.h"
#include "framework/SDCOMConnection.h"
#include "framework/Sesion.h"
#include "runtime/Text.h"

namespace znm {

namespace {

constexpr const char* KComando = "db info";

std::string Ayuda() {
  return TextoAyuda(
      {"znmrplns db info [OPCIONES]",
       "Muestra lo que una base de datos tiene para el reporte: las empresas y, para cada tabla de "
       "nómina y empresa, los meses con movimientos y cuántas filas tiene cada uno. Solo lee.",
       {{"Conexión:", AyudaOpciones(KConConexion)}, {"Opciones generales:", {AyudaAyuda()}}, Salidas("correcto")}});
}

// Throws instead of returning a flag, so a refused write ends the command as a runtime error
// rather than leaving a cut listing that looks complete.
void Imprimir(const std::string& pLinea) {
  if (!EscribirLinea(stdout, pLinea)) throw EInOutError("No se pudo escribir en la salida estándar.");
}

}  // namespace

int EjecutarInfo(int argc, char** argv) {
  TOpcionesComunes lOpciones;
  const std::vector<std::string> lOperandos =
      LeerOpcionesComunes(argc, argv, KComando, KConConexion, TOpcionesPropias{}, lOpciones);
  if (lOpciones.Ayuda) {
    ImprimirTexto(Ayuda());
    return SalidaCorrecta;
  }
  if (!lOperandos.empty()) throw EUsoIncorrecto(KComando, "argumento de más: «" + lOperandos[0] + "»");
  const TOpcionesConexion& lConexion = lOpciones.Conexion;

  PrepararConexion(lConexion);
  TSDCOMConnection lServidor;
  // The two globals are copied after PrepararConexion has taken the options and before Empresas
  // makes the first query on this connection.
  lServidor.ServerGUID = gStServerGUID;
  lServidor.ServerName = gStServerName;
  const std::vector<TEmpresa> lEmpresas = Empresas(lServidor);
  Imprimir("Base de datos «" + lConexion.BaseElegida() + "» (" +
           (lConexion.Motor == "sqlite" ? "SQLite" : "PostgreSQL") + ")");
  Imprimir("");
  Imprimir("Empresas:");
  for (const TEmpresa& lEmpresa : lEmpresas) {
    char lLinea[32];
    // Only the right-aligned code goes through the fixed buffer: at most 11 characters and two
    // spaces. The name is joined as a std::string, so its length has no limit here.
    std::snprintf(lLinea, sizeof lLinea, "%7d  ", lEmpresa.Codigo);
    Imprimir(lLinea + Trim(lEmpresa.Nombre));
  }
  for (const TTablaNomina& lTabla : KTablasNomina) {
    Imprimir("");
    Imprimir(std::string(lTabla.Tabla) + " (" + lTabla.Nombre + "):");
    const std::vector<TMesConMovimientos> lMeses = MesesConMovimientos(lServidor, lTabla.Tabla, 0);
    if (lMeses.empty()) Imprimir("  sin movimientos");
    for (const TMesConMovimientos& lMes : lMeses) {
      char lLinea[96];
      // The cast makes the argument match %lld whatever integer type Filas has. A count of 1
      // prints "fila", every other count "filas".
      std::snprintf(lLinea, sizeof lLinea, "  empresa %5d  %s  %9lld %s", lMes.Empresa, lMes.Mes.c_str(),
                    static_cast<long long>(lMes.Filas), lMes.Filas == 1 ? "fila" : "filas");
      Imprimir(lLinea);
    }
  }
  // Standard output is buffered, so a write error may surface only when the buffer is emptied;
  // without this check the command could return 0 for a listing that never arrived.
  if (std::fflush(stdout) != 0) throw EInOutError("No se pudo escribir en la salida estándar.");
  return SalidaCorrecta;
}

}  // namespace znm
