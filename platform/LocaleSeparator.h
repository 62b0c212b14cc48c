// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The decimal separator of the user's LC_NUMERIC locale ("." when it gives none).
char LocaleDecimalSeparator();

// Sets zembo::DecimalSeparator from the locale; called at start-up and on a locale change.
void ApplyLocaleDecimalSeparator();

} // namespace platform
