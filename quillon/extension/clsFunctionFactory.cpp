/*
 * Provides the geoprocessing function factory: its identity members return fixed texts as top
 * procedures of module clsFunctionFactory, every lookup returns nullptr, and the name list is
 * built from functions_, which no member here adds to, so it comes back empty.
 */
#include "quillon/extension/clsFunctionFactory.h"

#include "quillon/errors/ErrorHandling.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

namespace {
constexpr const char* kModule = "clsFunctionFactory";
}

std::string clsFunctionFactory::CLSID() {
  // The second argument is what a failure returns, so a reported failure yields empty text.
  return RunProcedure({"IGPFunctionFactory_CLSID", kModule, Role::Top}, std::string(),
                      [] { return std::string("Quillon.clsFunctionFactory"); });
}

std::string clsFunctionFactory::Name() {
  return RunProcedure({"IGPFunctionFactory_Name", kModule, Role::Top}, std::string(),
                      [] { return std::string("Quillon Tools"); });
}

std::string clsFunctionFactory::Alias() {
  return RunProcedure({"IGPFunctionFactory_Alias", kModule, Role::Top}, std::string(),
                      [] { return std::string("Quillon_FunctionFactory"); });
}

std::shared_ptr<platform::GPFunction> clsFunctionFactory::GetFunction(const std::string& /*name*/) {
  return nullptr;
}

std::shared_ptr<platform::GPName> clsFunctionFactory::GetFunctionName(const std::string& /*name*/) {
  return nullptr;
}

std::vector<std::shared_ptr<platform::GPName>> clsFunctionFactory::GetFunctionNames() {
  std::vector<std::shared_ptr<platform::GPName>> names;
  // names lives outside the procedure, so any names pushed before a failure are still returned.
  RunProcedure({"IGPFunctionFactory_GetFunctionNames", kModule, Role::Top}, [&] {
    // The quillon:: qualifier picks the free function, which the member GetFunctionName(const
    // std::string&) would otherwise hide.
    for (const auto& function : functions_) names.push_back(quillon::GetFunctionName(function));
  });
  return names;
}

std::shared_ptr<platform::Object> clsFunctionFactory::GetFunctionEnvironments() { return nullptr; }

std::shared_ptr<platform::GPName> GetFunctionName(
    const std::shared_ptr<platform::GPFunction>& /*function*/) {
  // The host's geoprocessing framework (which gives a function its name object) is not part
  // of this stand-in, and the factory lists no function.
  return nullptr;
}

}  // namespace quillon
