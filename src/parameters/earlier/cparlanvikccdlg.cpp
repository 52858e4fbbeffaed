#include "cparlanvikccdlg.h"
