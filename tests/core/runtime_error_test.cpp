#include <gtest/gtest.h>

#include "lookup/runtime_error.h"
#include "tests/support/code_table.h"

namespace {

using zelvaro::test::G;

TEST(RuntimeError, BoxTextLines) {
  EXPECT_EQ(lookup::RuntimeErrorBoxText(lookup::MakeRuntimeError(5, lookup::Routine::Search, 4)),
            G("运行时出错!\r\n\r\n错误代码：5\r\n\r\n错误信息：数据或数组类型不匹配\r\n\r\n2, 4"));
  EXPECT_EQ(
      lookup::RuntimeErrorBoxText(lookup::MakeRuntimeError(2, lookup::Routine::LoadAll, 3)),
      G("运行时出错!\r\n\r\n错误代码：2\r\n\r\n错误信息：未得到所需要的数值型数据\r\n\r\n1, 3"));
}

TEST(RuntimeErrorDeathTest, EndsTheProcessWithStatus255) {
  EXPECT_EXIT(lookup::RuntimeErrorStop(lookup::MakeRuntimeError(5, lookup::Routine::LoadAll, 1)),
              testing::ExitedWithCode(255), "错误信息：数据或数组类型不匹配");
}

TEST(RuntimeErrorDeathTest, EndsTheProcessEvenWhenTheHandlerReturns) {
  EXPECT_EXIT(
      {
        lookup::SetRuntimeErrorHandler(
            [](const lookup::RuntimeError& error) { fprintf(stderr, "handled %d", error.number); });
        lookup::RuntimeErrorStop(lookup::MakeRuntimeError(2, lookup::Routine::Search, 3));
      },
      testing::ExitedWithCode(255), "handled 2");
}

}  // namespace
