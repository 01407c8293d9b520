// The configuration file's format lives with the settings, where every
// program reads it.
#pragma once
#include "core/configuration.h"
