#include "sitepick/sitepick.h"
