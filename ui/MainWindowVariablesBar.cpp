// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MainWindow.h"

#include "engine/AnswerText.h"
#include "engine/MathExpression.h"
#include "text/TextHelpers.h"

#include <cfloat>
#include <cmath>
#include <string>

// Rebuilds the bar from the current variable values: it is hidden and emptied first, then shown
// again only if at least one variable is neither zero nor NaN, so an unset variable and one
// holding 0 look the same here.
void MainWindow::updateVariablesBar()
{
    widgets.variablesBar->hide();
    widgets.variablesBar->setPanelText(QString());
    std::string text;
    for (int i = 0; i < MathExpression::VariableCount; ++i) {
        const long double value = MathExpression::variableValues[std::size_t(i)];
        if (value == 0 || std::isnan(value)) continue;
        // Beyond the single range the narrowed value is infinite (a plain cast would
        // be undefined), which counts as whole.
        const float narrowed = std::fabs(value) > FLT_MAX
                                   ? std::copysign(HUGE_VALF, float(std::signbit(value) ? -1 : 1))
                                   : static_cast<float>(value);
        // Wholeness is judged on the float, not the long double: 3.00000000001 narrows to exactly
        // 3 and is tested as 3.
        const bool whole = zembo::isWholeNumber(narrowed);
        // The index gives the letter: 0 is A, 2 is C.
        text += char('A' + i);
        text += '=';
        text += zembo::fixedText(value, whole ? 0 : 2);
        text += ' ';
    }
    const QString panelText = QString::fromLatin1(text);
    widgets.variablesBar->setPanelText(panelText);
    if (!panelText.isEmpty()) widgets.variablesBar->show();
    widgets.variablesBar->setToolTip(panelText);
}
