#include "engine/MathExpression.h"

namespace MathExpression {

CalcError DoFuncCalc(const std::string& name, const std::string& /*argumentText*/,
                     Extended& value, Extended argumentValue, std::string& textResult)
{
    value = 0;
    textResult.clear();
    if (name.size() > 1 && name[1] == '=')
        return AssignVariable(name, argumentValue);
    return ceUnknownFunction;
}

bool IsFunctionName(std::string_view)
{
    return false;
}

} // namespace MathExpression
