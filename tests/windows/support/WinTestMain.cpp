// Test entry point of the Windows test programs (run under Wine): a passed program with skipped
// cases prints the line by which CTest shows it as skipped.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
    if (result == 0 && skipped > 0) std::printf("VTL_TEST_SKIPPED: %d case(s) skipped\n", skipped);
    return result;
}
