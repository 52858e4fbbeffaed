#include "cparcardlabelerdlg.h"
