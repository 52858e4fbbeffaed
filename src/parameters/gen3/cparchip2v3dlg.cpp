#include "cparchip2v3dlg.h"
