#include "convert/convertNums.h"
