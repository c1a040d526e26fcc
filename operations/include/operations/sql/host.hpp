// The host services' statements: the server clock, a company's name, the error translation and the accounting inconsistencies.
// Each text is the statement exactly as the window sends it; the dialect layer translates it, nobody else.
#pragma once

namespace operations::sql {

inline constexpr const char* kServerDate = R"sql(SELECT SYSDATE "Data" FROM DUAL
)sql";

inline constexpr const char* kCompanyName = R"sql(select RAZAO_SOCIAL NOME from TRIVO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa
)sql";

inline constexpr const char* kDefaultCompanyProbe = "Select 1 from dual";

inline constexpr const char* kErrorMessage = R"sql(select trivo.pkg_erro.mensagem_erro(:1) mensagem from dual
)sql";

inline constexpr const char* kInconsistencies = R"sql(select i.*,
       substr(i.descricao_erro, 1, 250) descricao
  from trivo_fis.inconsistencia_contabilizacao i
order by i.data,
         i.especie
)sql";

inline constexpr const char* kAccountingRecord = "BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;";

inline constexpr const char* kAccountingClear =
    "BEGIN  TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;";

} // namespace operations::sql
