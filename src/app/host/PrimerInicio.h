#pragma once
// The host's first start without a usable database. The desktop entry starts the host
// with no options, so a user without the database the settings name gets this instead
// of an error: the host says why there is no database and offers to open a database
// file or to create the demo database in the user's data folder, with the program
// `znmrplns` (installed beside the host). The choice is remembered in the settings file.

#include <QString>
#include <optional>

class TCierreProgramado;

// Why the SQLite file pBase cannot be used (it does not exist, it is not a regular
// file, it cannot be read), or nothing when it looks usable.
std::optional<QString> MotivoSinBase(const QString& pBase);

// The demo database of the user: <data folder>/znmrplns/demo.db.
QString BaseDemostracion();

// Asks the user, telling pMotivo: the database chosen (opened, or created with
// pPrograma when it does not exist yet), or nothing when the user leaves or the time of
// pCierre is up. A failed creation is told and asked again.
std::optional<QString> ElegirBase(const QString& pMotivo, const QString& pPrograma, const TCierreProgramado& pCierre);

// [sesion] engine=sqlite and database=pBase in the settings file pArchivo, its other
// keys kept, written as the module writes every file (a link at the name is replaced,
// never followed); false when it could not be written, the earlier file then whole.
bool RecordarBase(const QString& pArchivo, const QString& pBase);
