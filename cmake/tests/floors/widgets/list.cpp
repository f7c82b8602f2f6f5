#include "inwatch/constants.h"
#include "config_alarm_utilities/document.h"
