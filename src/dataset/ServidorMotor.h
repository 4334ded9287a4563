#pragma once
// What the two engines of the remote server share: the provider check, the command
// text rewritten with numbered placeholders, and the errors that name the dataset.
// Internal to the dataset layer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dataset/RemoteServer.h"

namespace znm {

// The command text with every ":NAME" marker replaced by the engine's placeholder
// (prefix and number); Parametros[n-1] is the parameter of placeholder n, one per
// distinct name in order of first appearance.
struct TComandoMotor {
  std::string Texto;
  std::vector<const TParam*> Parametros;
};
TComandoMotor TraducirComando(const TSolicitud& pSolicitud, char pPrefijo);

// How a parameter's value travels to an engine, from its value kind.
enum class TFormaValor { Nulo, Entero, Real, Texto, Fecha };
TFormaValor FormaDe(const TParam& pParam, std::string_view pDataSet);

[[noreturn]] void ErrorDeMotor(std::string_view pDataSet, std::string_view pMensaje);

class TServidorMotor : public TServidorRemoto {
 public:
  explicit TServidorMotor(std::vector<std::string> pProveedores);
  void Ejecutar(const TSolicitud& pSolicitud, TDestinoFilas& pDestino) final;

 protected:
  virtual void EjecutarComando(const TSolicitud& pSolicitud, const TComandoMotor& pComando,
                               TDestinoFilas& pDestino) = 0;
  virtual char PrefijoMarcador() const = 0;

 private:
  std::vector<std::string> FProveedores;
};

std::unique_ptr<TServidorRemoto> CrearServidorSqlite(const TConfiguracionConexion& pConfig,
                                                     std::vector<std::string> pProveedores);
std::unique_ptr<TServidorRemoto> CrearServidorPostgres(const TConfiguracionConexion& pConfig,
                                                       std::vector<std::string> pProveedores);

}  // namespace znm
