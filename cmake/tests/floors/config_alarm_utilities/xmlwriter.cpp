#include "config_alarm_utilities/xmlwriter.h"
#include "config_alarm_utilities/document.h"
#include "platform/profile/profile.h"
