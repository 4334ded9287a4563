#pragma once
// The payroll statement that the request form builds and the ORDER BY clauses of its
// three orderings: one text for the form, the command line and the tests.

#include <string>
#include <vector>

namespace znm {

// ORDER BY clause of the ordering item pIndice, blanks included; "" for none.
const char* ClausulaOrden(int pIndice);
// The payroll statement without its ORDER BY clause, one item per line: the movements
// of pTabla with their employees' names, of the payroll types pTiposDeNomina (quoted
// codes separated by ", "), between :P_FEC_INI and :P_FEC_FIN, of the company
// :P_COD_EMPR.
std::vector<std::string> SentenciaNomina(const std::string& pTabla, const std::string& pTiposDeNomina);

}  // namespace znm
