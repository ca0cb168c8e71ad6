// Until the skin settings bring their handlers in UWizardGraphics.cpp: the
// commit that adds them there deletes this file.
#include "UWizard.h"

void TWizardFrm::SetupGraphicsPage() {}
