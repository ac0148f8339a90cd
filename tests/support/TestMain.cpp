// The main() of every test program. Beyond GoogleTest's own it refuses two
// ways of passing on nothing: a run in which no test ran (a --gtest_filter
// that matches nothing), and, under CI, a skipped test, which becomes a
// failure carrying the reason of the skip.
#include "support/CiEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

class SkipIsFailureUnderCi : public ::testing::EmptyTestEventListener {
    // Listeners hear of a test's end in the reverse order of their
    // appending: this one before GoogleTest's printer, while the test is
    // still the current one, so that the failure added here is counted and
    // printed with it (a failure next to a skip makes the test failed).
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        const ::testing::TestResult& result = *test.result();
        if (!result.Skipped())
            return;
        std::string reasons;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result.GetTestPartResult(i);
            if (part.skipped() && part.message() && *part.message())
                reasons += std::string(reasons.empty() ? "" : "; ") + part.message();
        }
        ADD_FAILURE() << "Skipped under CI=true, where every test must run: "
                      << (reasons.empty() ? std::string("no reason given") : reasons);
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (UnderCi())
        ::testing::UnitTest::GetInstance()->listeners().Append(new SkipIsFailureUnderCi);

    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    if (status == 0 && !GTEST_FLAG_GET(list_tests) && tests.test_to_run_count() == 0) {
        std::fprintf(stderr, "No test ran: the filter \"%s\" matches no test of this program.\n",
                     GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    return status;
}
