#include "capture/mrActionFactory.h"

mrActionFactory::~mrActionFactory() = default;
