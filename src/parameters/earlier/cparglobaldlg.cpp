#include "cparglobaldlg.h"
