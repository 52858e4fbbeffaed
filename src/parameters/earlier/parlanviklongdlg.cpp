#include "parlanviklongdlg.h"
