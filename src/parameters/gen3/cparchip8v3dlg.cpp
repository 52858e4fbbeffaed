#include "cparchip8v3dlg.h"
