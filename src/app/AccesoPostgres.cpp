#include "app/AccesoPostgres.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <vector>

#include "app/Terminal.h"
#include "dataset/DataErrors.h"
#include "dataset/ServidorRemoto.h"

namespace znm {

namespace {

void IgnorarAviso(void*, const char*) {}

std::string Servidor(PGconn* pConexion) {
  const char* lHost = PQhost(pConexion);
  const char* lPuerto = PQport(pConexion);
  std::string lServidor = lHost && *lHost ? lHost : "localhost";
  if (lPuerto && *lPuerto) lServidor += std::string(":") + lPuerto;
  return lServidor;
}

std::string Usuario(PGconn* pConexion) {
  const char* lUsuario = PQuser(pConexion);
  return lUsuario ? lUsuario : "";
}

// Closes the terminal it opened and gives its echo back on every exit.
class TTerminalSinEco {
 public:
  TTerminalSinEco() : FDescriptor(open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
    if (FDescriptor < 0 || tcgetattr(FDescriptor, &FAntes) != 0) return;
    termios lSinEco = FAntes;
    lSinEco.c_lflag &= ~tcflag_t(ECHO);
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

std::string MensajePostgres(PGconn* pConexion) {
  std::string lMensaje = PQerrorMessage(pConexion);
  while (!lMensaje.empty() && (lMensaje.back() == '\n' || lMensaje.back() == ' ')) lMensaje.pop_back();
  return lMensaje;
}

TAccesoPostgres::TAccesoPostgres(const std::string& pServidor, std::string pUsuario) : FUsuario(std::move(pUsuario)) {
  SepararPuerto(pServidor, FHost, FPuerto);
}

TConexionPostgres TAccesoPostgres::Intentar(const std::string& pBase) const {
  std::vector<const char*> lClaves;
  std::vector<const char*> lValores;
  auto lPoner = [&](const char* pClave, const std::string& pValor) {
    if (pValor.empty()) return;  // libpq's environment and password file decide
    lClaves.push_back(pClave);
    lValores.push_back(pValor.c_str());
  };
  lPoner("dbname", pBase);
  lPoner("host", FHost);
  lPoner("port", FPuerto);
  lPoner("user", FUsuario);
  lPoner("password", FClave);
  static const std::string lAplicacion = "znmrplns";
  lPoner("fallback_application_name", lAplicacion);
  lClaves.push_back(nullptr);
  lValores.push_back(nullptr);
  // expand_dbname 0: the name is a database's name, never a connection string.
  TConexionPostgres lConexion(PQconnectdbParams(lClaves.data(), lValores.data(), 0));
  if (!lConexion) throw EDatabaseError("No se pudo conectar con PostgreSQL: memoria insuficiente.");
  return lConexion;
}

TConexionPostgres TAccesoPostgres::Conectar(const std::string& pBase) {
  TConexionPostgres lConexion = Intentar(pBase);
  if (PQstatus(lConexion.get()) != CONNECTION_OK && FClave.empty() && PQconnectionNeedsPassword(lConexion.get())) {
    const std::string lPregunta = "Clave de PostgreSQL del usuario " + Entre(Usuario(lConexion.get())) + " en " +
                                  Entre(Servidor(lConexion.get())) + ": ";
    TTerminalSinEco lTerminal;
    if (!lTerminal.Abierta())
      throw EDatabaseError("El servidor PostgreSQL " + Entre(Visible(Servidor(lConexion.get()))) +
                           " pide la clave del usuario " + Entre(Visible(Usuario(lConexion.get()))) +
                           "; désela en PGPASSWORD o en ~/.pgpass, o ejecute la orden en una terminal.");
    lTerminal.Escribir(Visible(lPregunta));
    FClave = lTerminal.LeerLinea();
    lTerminal.Escribir("\n");
    if (!FClave.empty()) lConexion = Intentar(pBase);
  }
  if (PQstatus(lConexion.get()) != CONNECTION_OK)
    throw EDatabaseError("No se pudo conectar con la base de datos PostgreSQL " + Entre(pBase) + " como " +
                         Entre(Usuario(lConexion.get())) + " en " + Entre(Servidor(lConexion.get())) + ": " +
                         MensajePostgres(lConexion.get()));
  PQsetNoticeProcessor(lConexion.get(), IgnorarAviso, nullptr);
  return lConexion;
}

}  // namespace znm
