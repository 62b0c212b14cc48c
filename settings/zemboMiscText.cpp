#include "settings/zemboMisc.h"
