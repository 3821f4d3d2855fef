// Module MyGeneralOperations: the module name its operations report failures under. The
// operations themselves are declared in the MyGeneralOperations_*.h headers; include
// MyGeneralOperations.h for all of them.
#pragma once

namespace quillon::MyGeneralOperations {

inline constexpr const char* kModule = "MyGeneralOperations";

}  // namespace quillon::MyGeneralOperations
