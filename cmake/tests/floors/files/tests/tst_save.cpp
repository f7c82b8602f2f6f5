#include "widgets/anything.h"
