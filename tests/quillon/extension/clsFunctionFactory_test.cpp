/*
 * Checks that the registered function factory, created from its id, names itself and offers no
 * function: each lookup gives null or an empty list, and nothing is reported.
 */
#include "quillon/extension/clsFunctionFactory.h"

#include <gtest/gtest.h>

#include "quillon/startup/RegisterClasses.h"
#include "support/RecordingServices.h"

namespace {

using clsFunctionFactory = quillon::test::RecordingServicesTest;

TEST_F(clsFunctionFactory, NamesItselfAndOffersNoFunction) {
  quillon::RegisterClasses();
  auto factory = platform::CreateObject<platform::FunctionFactory>("Quillon.clsFunctionFactory");
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->CLSID(), "Quillon.clsFunctionFactory");
  EXPECT_EQ(factory->Name(), "Quillon Tools");
  EXPECT_EQ(factory->Alias(), "Quillon_FunctionFactory");
  // An empty name and a plausible one both find nothing.
  for (const char* name : {"", "CalcGeometry"}) {
    EXPECT_EQ(factory->GetFunction(name), nullptr);
    EXPECT_EQ(factory->GetFunctionName(name), nullptr);
  }
  EXPECT_TRUE(factory->GetFunctionNames().empty());
  EXPECT_EQ(factory->GetFunctionEnvironments(), nullptr);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
