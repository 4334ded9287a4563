#pragma once
// The one way the module writes a file: the sheet, the PDF, the error list, the
// remembered settings and the exports all go through CreateFileSink, so that each of
// them is whole or not there.
//
// CreateFileSink(pPath) writes into a new hidden file beside pPath,
// ".<name>.znm-XXXXXX", created exclusively in pPath's folder (never through a link,
// and what stands at pPath is never opened, so a FIFO there cannot block it) with the
// mode a plain create gives under the umask. The new file stays locked (flock) while
// it is written. Close() writes what is buffered, syncs the data to the disk, renames
// the new file over pPath and syncs the folder: pPath then names the complete file,
// also after a power loss. Every write(2), the sync, the close and the rename are
// checked; a failure raises EInOutError, in Spanish and naming pPath, at the call
// that hit it. After a failure, or when the sink is dropped without Close(), the new
// file is removed and pPath is left as it was.
//
// pPath may name nothing, a regular file, a FIFO or a link (the link itself is
// replaced, never followed). A folder, a device or a socket at pPath, or a link to
// one, is refused at once, as are a folder that takes no new file and the system's
// folders of devices and kernel files (/dev but /dev/shm, /proc, /sys), where a link
// such as /dev/stderr would become a file.
//
// A process killed while writing leaves its hidden file behind; every sink created
// afterwards in that folder first removes the hidden files of this module that no
// live process holds locked, so a killed run costs no disk for long.
//
// Thread: a sink belongs to one thread at a time; sinks of different files, or of
// the same file, may be written at once (the last Close() wins).

#include <memory>
#include <string>
#include <string_view>

namespace znm {

class TSumideroBytes {
 public:
  virtual ~TSumideroBytes() = default;
  virtual void Write(std::string_view pBytes) = 0;
  // One UTF-8 line of the sheet in Windows-1252, with its CR LF; a sink with a buffer
  // of its own converts straight into it.
  virtual void WriteLine(std::string_view pUtf8Line);
  // Completes the file; a second call does nothing.
  virtual void Close() = 0;
};

// pSincronizar false leaves the syncs out: only a benchmark does, to measure what they
// cost.
std::unique_ptr<TSumideroBytes> CreateFileSink(const std::string& pPath, bool pSincronizar = true);

// pBytes as the whole new contents of pPath, through a file sink.
void EscribirArchivo(const std::string& pPath, std::string_view pBytes);

}  // namespace znm
