#pragma once
// The demo database's schemas, compiled in from db/schema-*.sql.

#include <string>
#include <string_view>
#include <vector>

namespace znm {

extern const std::string_view EsquemaSqlite;
extern const std::string_view EsquemaPostgresql;

// The statements of a schema, split at ";", comments and blank lines dropped; the
// schema texts hold no ";" inside a literal. Tables come before the indexes, which
// a bulk load creates only after the rows.
struct TEsquemaDividido {
  std::vector<std::string> Tablas;
  std::vector<std::string> Indices;
};
TEsquemaDividido DividirEsquema(std::string_view pEsquema);

}  // namespace znm
