#include "recorder/mrAction.h"

mrAction::~mrAction() = default;
