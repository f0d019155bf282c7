// Placeholder bodies: replaced by the real implementation of this sheet.
#include "mvvm/pc_home/pc_home_controller.h"

void PcHomeController::_resetChangePool() {}
