/*
 * Opens PostgreSQL connections for the commands and, when the server wants a password that libpq
 * could not find, asks for it on the terminal with the echo off. Conectar tries first without
 * asking; a typed password goes into both FClave and FParametros, so later calls on the same
 * object reuse it. Every failure to connect leaves as an EDatabaseError carrying the text for the
 * user.
 */
#include "app/AccesoPostgres.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include "app/Terminal.h"
#include "dataset/DataErrors.h"

namespace znm {

namespace {

void IgnorarAviso(void*, const char*) {}

// Closes the terminal it opened and gives its echo back on every exit.
class TTerminalSinEco {
 public:
  TTerminalSinEco() : FDescriptor(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    // Without a terminal FRestaurar stays false, so Abierta answers false and the destructor
    // changes no settings.
    if (FDescriptor < 0 || tcgetattr(FDescriptor, &FAntes) != 0) return;
    termios lSinEco = FAntes;
    lSinEco.c_lflag &= ~tcflag_t(ECHO);
    // TCSAFLUSH also discards keys typed before the echo went off, so they do not end up in the
    // password.
    FRestaurar = tcsetattr(FDescriptor, TCSAFLUSH, &lSinEco) == 0;
  }
  ~TTerminalSinEco() {
    if (FRestaurar) tcsetattr(FDescriptor, TCSAFLUSH, &FAntes);
    if (FDescriptor >= 0) close(FDescriptor);
  }
  TTerminalSinEco(const TTerminalSinEco&) = delete;
  TTerminalSinEco& operator=(const TTerminalSinEco&) = delete;

  bool Abierta() const { return FRestaurar; }

  void Escribir(const std::string& pTexto) const {
    if (write(FDescriptor, pTexto.data(), pTexto.size()) < 0) return;
  }

  std::string LeerLinea() const {
    std::string lLinea;
    // End of input or a read error ends the line just as a newline does, so the result can be
    // empty.
    for (char c; read(FDescriptor, &c, 1) == 1 && c != '\n';) lLinea += c;
    if (!lLinea.empty() && lLinea.back() == '\r') lLinea.pop_back();
    return lLinea;
  }

 private:
  int FDescriptor;
  termios FAntes{};
  bool FRestaurar = false;
};

}  // namespace

std::string Entre(std::string_view pTexto) { return "«" + std::string(pTexto) + "»"; }

TAccesoPostgres::TAccesoPostgres(const std::string& pServidor, std::string pUsuario)
    : FParametros(pServidor, std::move(pUsuario), "") {
  FParametros.Poner("fallback_application_name", "znmrplns");
}

TConexionPostgres TAccesoPostgres::Conectar(const std::string& pBase) {
  TConexionPostgres lConexion = FParametros.Conectar(pBase);
  if (!lConexion) throw EDatabaseError("No se pudo conectar con PostgreSQL: no hay memoria suficiente.");
  if (PQstatus(lConexion.get()) != CONNECTION_OK && FClave.empty() && PQconnectionNeedsPassword(lConexion.get())) {
    const std::string lServidor = ServidorPostgres(lConexion.get());
    const std::string lUsuario = UsuarioPostgres(lConexion.get());
    TTerminalSinEco lTerminal;
    if (!lTerminal.Abierta())
      throw EDatabaseError("El servidor PostgreSQL " + Entre(Visible(lServidor)) + " pide la clave del usuario " +
                           Entre(Visible(lUsuario)) +
                           "; désela en PGPASSWORD o en ~/.pgpass, o ejecute la orden en una terminal.");
    lTerminal.Escribir(
        Visible("Clave de PostgreSQL del usuario " + Entre(lUsuario) + " en " + Entre(lServidor) + ": "));
    FClave = lTerminal.LeerLinea();
    // The user's own Enter is not echoed, so the line break is written here.
    lTerminal.Escribir("\n");
    FParametros.PonerClave(FClave);
    // After an empty answer the failed connection is kept, and its error is the one reported
    // below.
    if (!FClave.empty()) lConexion = FParametros.Conectar(pBase);
  }
  if (PQstatus(lConexion.get()) != CONNECTION_OK)
    throw EDatabaseError(FParametros.ExplicarFallo(lConexion.get(), pBase));
  PQsetNoticeProcessor(lConexion.get(), IgnorarAviso, nullptr);
  return lConexion;
}

}  // namespace znm
