#pragma once
// A test's own folder under the system's temporary folder, removed with all it holds
// when the test lets it go. A folder that cannot be made is the test's error, never a
// null path to write beside.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace znm {

class TCarpetaTemporal {
 public:
  explicit TCarpetaTemporal(const std::string& pPrefijo) {
    std::string lPlantilla = (std::filesystem::temp_directory_path() / (pPrefijo + "-XXXXXX")).string();
    if (::mkdtemp(lPlantilla.data()) == nullptr)
      throw std::runtime_error("mkdtemp " + lPlantilla + ": " + std::strerror(errno));
    FRuta = lPlantilla;
  }
  ~TCarpetaTemporal() {
    std::error_code lError;
    std::filesystem::remove_all(FRuta, lError);
  }
  TCarpetaTemporal(const TCarpetaTemporal&) = delete;
  TCarpetaTemporal& operator=(const TCarpetaTemporal&) = delete;

  const std::filesystem::path& Ruta() const { return FRuta; }
  std::string Texto() const { return FRuta.string(); }
  std::filesystem::path operator/(const std::string& pNombre) const { return FRuta / pNombre; }

 private:
  std::filesystem::path FRuta;
};

}  // namespace znm
