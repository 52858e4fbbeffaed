#include "cparchip2dlg.h"
