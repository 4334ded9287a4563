#pragma once
// A folder on a tmpfs of pKilobytes, for a full disk on demand. Only root may mount
// it; anyone else gets the reason in Ausente() and the test skips.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace znm {

class TDiscoPequeno {
 public:
  explicit TDiscoPequeno(int pKilobytes) {
    std::string lPlantilla = (std::filesystem::temp_directory_path() / "znm-disco-XXXXXX").string();
    if (::mkdtemp(lPlantilla.data()) == nullptr) {
      FAusente = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    FCarpeta = lPlantilla;
    const std::string lOpciones = "size=" + std::to_string(pKilobytes) + "k,mode=0755";
    if (::geteuid() != 0)
      FAusente = "montar un tmpfs pequeño requiere root";
    else if (::mount("tmpfs", FCarpeta.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, lOpciones.c_str()) != 0)
      FAusente = std::string("mount tmpfs: ") + std::strerror(errno);
    else
      FMontado = true;
  }
  ~TDiscoPequeno() {
    if (FMontado) ::umount2(FCarpeta.c_str(), MNT_DETACH);
    if (!FCarpeta.empty()) ::rmdir(FCarpeta.c_str());
  }
  TDiscoPequeno(const TDiscoPequeno&) = delete;
  TDiscoPequeno& operator=(const TDiscoPequeno&) = delete;

  const std::string& Carpeta() const { return FCarpeta; }
  const std::string& Ausente() const { return FAusente; }

 private:
  std::string FCarpeta;
  std::string FAusente;
  bool FMontado = false;
};

}  // namespace znm
