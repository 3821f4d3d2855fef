// RegisterClasses: registers every public class of the extension in the host's class registry
// under "Quillon.<class name>": the extension, the toolbar, the main menu and its submenus, the
// function factory and the 21 commands. The label-points command clsConvertLabelpoint is found
// as "Quillon.clsConvertLabelPoint" too, since ProgIDs are compared without case. Registering
// again replaces the factories.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"

namespace quillon {

void RegisterClasses(platform::ClassRegistry& registry = platform::ClassRegistry::Instance());

// The ProgIDs the host starts with: the extension, and the bars it shows (toolbar, main menu).
std::vector<std::string> ExtensionProgIds();
std::vector<std::string> CommandBarProgIds();

}  // namespace quillon
