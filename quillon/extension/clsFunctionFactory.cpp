#include "quillon/extension/clsFunctionFactory.h"

#include "quillon/errors/ErrorHandling.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

namespace {
constexpr const char* kModule = "clsFunctionFactory";
}

std::string clsFunctionFactory::CLSID() {
  std::string id;
  RunProcedure({"IGPFunctionFactory_CLSID", kModule, Role::Top}, [&] { id = "Quillon.clsFunctionFactory"; });
  return id;
}

std::string clsFunctionFactory::Name() {
  std::string name;
  RunProcedure({"IGPFunctionFactory_Name", kModule, Role::Top}, [&] { name = "Quillon Tools"; });
  return name;
}

std::string clsFunctionFactory::Alias() {
  std::string alias;
  RunProcedure({"IGPFunctionFactory_Alias", kModule, Role::Top}, [&] { alias = "Quillon_FunctionFactory"; });
  return alias;
}

std::shared_ptr<platform::GPFunction> clsFunctionFactory::GetFunction(const std::string& /*name*/) {
  return nullptr;
}

std::shared_ptr<platform::GPName> clsFunctionFactory::GetFunctionName(const std::string& /*name*/) {
  return nullptr;
}

std::vector<std::shared_ptr<platform::GPName>> clsFunctionFactory::GetFunctionNames() {
  std::vector<std::shared_ptr<platform::GPName>> names;
  RunProcedure({"IGPFunctionFactory_GetFunctionNames", kModule, Role::Top}, [&] {
    for (const auto& function : functions_) names.push_back(quillon::GetFunctionName(function));
  });
  return names;
}

std::shared_ptr<platform::Object> clsFunctionFactory::GetFunctionEnvironments() { return nullptr; }

std::shared_ptr<platform::GPName> GetFunctionName(const std::shared_ptr<platform::GPFunction>& /*function*/) {
  // The host's geoprocessing framework (which gives a function its name object) is not part
  // of this stand-in, and the factory lists no function.
  return nullptr;
}

}  // namespace quillon
