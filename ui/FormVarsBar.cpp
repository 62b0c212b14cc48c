// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/zemboCalcMain.h"

#include "engine/MathExpression.h"
#include "engine/NumberText.h"
#include "settings/zemboMisc.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Fixed notation with the given decimals, rounded half away from zero on the exact
// value, as the run-time library's "%.0f" and "%f" print; DecimalSeparator as the point.
std::string fixedText(long double value, int decimals)
{
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    // Every digit of the exact binary value, then round the decimal text. The
    // largest extended value has 4933 integer digits.
    std::vector<char> buffer(LDBL_MAX_10_EXP + decimals + 64);
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::fixed, decimals + 30);
    if (error != std::errc()) return "?";
    std::string digits(buffer.data(), end);
    const std::size_t point = digits.find('.');
    const std::size_t keep = point + (decimals > 0 ? decimals + 1 : 0);
    const bool roundUp = digits[point + decimals + 1] >= '5';
    digits.resize(keep);
    if (roundUp) {
        std::size_t i = digits.size();
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] != '9') { ++digits[i]; break; }
            digits[i] = '0';
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    if (decimals == 0 && !digits.empty() && digits.back() == '.') digits.pop_back();
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !zero) digits.insert(digits.begin(), '-');
    for (char& c : digits)
        if (c == '.') c = zembo::DecimalSeparator;
    return digits;
}

} // namespace

void TForm1::ShowVarsValues()
{
    VarsBar->hide();
    VarsBar->setPanelText(QString());
    std::string text;
    for (int i = 0; i < MathExpression::VariableCount; ++i) {
        const long double value = MathExpression::variableValues[std::size_t(i)];
        if (value == 0 || std::isnan(value)) continue;
        // Beyond the single range the narrowed value is infinite (a plain cast would
        // be undefined), which counts as whole.
        const float narrowed = std::fabs(value) > FLT_MAX ? std::copysign(HUGE_VALF, float(std::signbit(value) ? -1 : 1))
                                                          : static_cast<float>(value);
        const bool whole = zemboMisc::IsWholeNumber(narrowed);
        text += char('A' + i);
        text += '=';
        text += fixedText(value, whole ? 0 : 2);
        text += ' ';
    }
    const QString panelText = QString::fromLatin1(text);
    VarsBar->setPanelText(panelText);
    if (!panelText.isEmpty()) VarsBar->show();
    VarsBar->setToolTip(panelText);
}
