#include "engine/MathExpression.h"
