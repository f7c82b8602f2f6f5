#include "widgets/list.h"
