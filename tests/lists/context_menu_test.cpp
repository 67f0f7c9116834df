#include "lists_fixture.h"
