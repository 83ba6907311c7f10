#include <gtest/gtest.h>

// Built instead of the bridge's tests with a real Java VM where the build
// found no JDK.
TEST(JniFunJvmTest, NeedsAJdk) {
    GTEST_SKIP() << "no JDK was found when the build was configured, so the JNI host and its test with a "
                    "real Java VM are not built; install openjdk-17-jdk-headless (scripts/install-deps.sh) "
                    "and configure again";
}
