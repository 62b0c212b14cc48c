// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace zembo {

// The decimal separator of the user's LC_NUMERIC locale ("." when it gives none).
char localeDecimalSeparator();

// Sets DecimalSeparator from the locale; called at start-up and on a locale change.
void applyLocaleDecimalSeparator();

} // namespace zembo
