/*
 * Gives the dialog's parameters their defaults and turns a held value back into ParGen.xml text.
 * Both walk Comm_Param_Table and use each row's kind to pick the member pointer it fills or reads.
 */
#include "project/comm_param_table.h"

CommParams::CommParams()
{
    for (const CommParamRow& row : Comm_Param_Table) {
        switch (row.kind) {
        case CommParamKind::Number: this->*row.edit = std::to_string(row.default_value); break;
        case CommParamKind::List: this->*row.index = row.default_value; break;
        case CommParamKind::Box: this->*row.box = row.default_value != 0; break;
        }
    }
}

std::string comm_param_text(const CommParams& params, const CommParamRow& row)
{
    switch (row.kind) {
    case CommParamKind::Number: return params.*row.edit;
    case CommParamKind::List: return std::to_string(params.*row.index);
    case CommParamKind::Box: return params.*row.box ? "1" : "0";
    }
    return {};
}
