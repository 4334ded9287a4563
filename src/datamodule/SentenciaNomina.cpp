/*
 * Supplies the text of the payroll query and of the orderings that can follow it. The last line of
 * the statement ends in a blank, which clause 0 needs, as it alone starts without one.
 */
#include "datamodule/SentenciaNomina.h"

namespace znm {

const char* ClausulaOrden(int pIndice) {
  switch (pIndice) {
    case 0: return "order by cod_niv2,cod_ccos,a.cod_empl,nro_cont,cod_conc,fec_acum";
    case 1: return " order by cod_niv2,cod_ccos,cod_tnom,a.cod_empl,cod_conc,fec_acum ";
    case 2: return " order by cod_niv2, cod_ccos, b.ape_empl, b.nom_empl, nro_cont, cod_conc, fec_acum ";
    default: return "";
  }
}

// The table and the payroll types become part of the text, while the dates and the company stay
// named parameters to be bound. Movements whose employee is not in bi_emple drop out of the join.
std::vector<std::string> SentenciaNomina(const std::string& pTabla, const std::string& pTiposDeNomina) {
  return {
      " select a.cod_empl,nro_cont,cod_conc,val_acum,can_acum,fec_acum,cod_tnom,cod_ccos,  ",
      "       cod_cenp,rmt_nive,cod_arbo,cod_niv1,cod_niv2,cod_niv3,cod_niv4,cod_niv5,    ",
      "       cod_niv6,cod_niv7,a.act_esta,a.act_usua ,a.act_hora,ape_empl,nom_empl       ",
      " from  " + pTabla + " a , bi_emple b ",
      " where  a.cod_empr = b.cod_Empr  ",
      " and    a.cod_empl = b.cod_empl  ",
      " and    tip_nomi in (" + pTiposDeNomina + ") ",
      " and (FEC_ACUM >= :P_FEC_INI and FEC_ACUM <= :P_FEC_FIN) ",
      // Without it a database of several companies mixes their payrolls into one sheet.
      " and    a.cod_empr = :P_COD_EMPR ",
  };
}

}  // namespace znm
