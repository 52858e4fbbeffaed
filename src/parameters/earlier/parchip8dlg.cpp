#include "parchip8dlg.h"
