// Update Device's first step: the configuration check, whose errors stop the update and whose
// warnings ask before it goes on.
#pragma once
#include "localisation/UiTexts.h"
#include "project/Configuration.h"

class QWidget;

namespace tessel {
namespace platform {
class Prompts;
}

// Checks the configuration (outputs/ConfigChecker.h). Errors: one error box lists
// them and the result is false. Warnings only: one warning box lists them with Continue and
// Cancel (Cancel the default); the result is true for Continue. No finding: true, no box.
bool ConfirmConfigurationCheck(const project::Configuration& config, const UiTextTable& texts,
                               platform::Prompts& prompts, QWidget* parent);

}  // namespace tessel
