#include "ScriptGen.h"
