// clsFunctionFactory: the extension's geoprocessing function factory ("Quillon.clsFunctionFactory",
// name "Quillon Tools", alias "Quillon_FunctionFactory"). It offers no functions: every lookup
// answers nullptr and the list of names is empty. Members are top procedures named
// "IGPFunctionFactory_<member>" in the module "clsFunctionFactory".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Interfaces.h"

namespace quillon {

class clsFunctionFactory : public platform::FunctionFactory {
 public:
  std::string CLSID() override;
  std::string Name() override;
  std::string Alias() override;
  std::shared_ptr<platform::GPFunction> GetFunction(const std::string& name) override;
  std::shared_ptr<platform::GPName> GetFunctionName(const std::string& name) override;
  std::vector<std::shared_ptr<platform::GPName>> GetFunctionNames() override;
  std::shared_ptr<platform::Object> GetFunctionEnvironments() override;

 private:
  std::vector<std::shared_ptr<platform::GPFunction>> functions_;  // stays empty
};

// Functions.GetFunctionName: the function's name object; nullptr for no function.
std::shared_ptr<platform::GPName> GetFunctionName(
    const std::shared_ptr<platform::GPFunction>& function);

}  // namespace quillon
