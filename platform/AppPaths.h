#pragma once
#include <QString>

namespace platform {

// "<executable path>.ini" and ".wrk" (extension replaced, or added); when the
// executable's folder cannot be written, the same names in $XDG_CONFIG_HOME/zembocalc/
// (default ~/.config/zembocalc/).
QString SettingsFileName();
QString WorkspaceFileName();

} // namespace platform
