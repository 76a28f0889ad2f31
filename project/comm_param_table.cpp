#include "project/comm_param_table.h"

std::string comm_param_text(const CommParams& params, const CommParamRow& row)
{
    switch (row.kind) {
    case CommParamKind::Number: return params.*row.edit;
    case CommParamKind::List: return std::to_string(params.*row.index);
    case CommParamKind::Box: return params.*row.box ? "1" : "0";
    }
    return {};
}
