#include "cparglobalexitdlg.h"
