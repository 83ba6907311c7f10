/*
 * Checks how JNI method signatures are matched against a list of arguments before a call. Each row
 * gives a signature, the arguments, whether they fit and the return type expected from the
 * signature alone. The test runs both queries on every row, so the two answers are pinned
 * separately.
 */
#include "engine/platform/NativeCalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::NativeArg;
using eng::NativeCalls;
using eng::NativeRef;

struct SignatureCase {
    const char* name;
    const char* signature;
    std::vector<NativeArg> args;
    bool fits;
    // Stays "V" in rows whose arguments are wrong, because the return type depends on the
    // signature only; it is empty where the signature is malformed.
    const char* returnType;
};

void PrintTo(const SignatureCase& c, std::ostream* os) {
    *os << c.name;
}

class NativeSignatureTest : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(NativeSignatureTest, ArgumentsFitByNumberAndKind) {
    const SignatureCase& c = GetParam();
    EXPECT_EQ(NativeCalls::argumentsFit(c.signature, c.args), c.fits);
    EXPECT_EQ(NativeCalls::returnType(c.signature), c.returnType);
}

NativeRef text() {
    // Static, so the address handed out stays valid and is never null; only its kind matters here,
    // not what it points to.
    static int someString;
    return &someString;
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, NativeSignatureTest,
    ::testing::Values(
        SignatureCase{"NoParameters", "()V", {}, true, "V"},
        SignatureCase{"TwoStrings", "(Ljava/lang/String;Ljava/lang/String;)V", {text(), text()}, true, "V"},
        SignatureCase{"StringsThenInt",
                      "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                      {text(), text(), text(), int32_t(1)},
                      true,
                      "V"},
        SignatureCase{"ReturnsString", "()Ljava/lang/String;", {}, true, "Ljava/lang/String;"},
        SignatureCase{"ArrayIsAnObject", "([Ljava/lang/String;)V", {text()}, true, "V"},
        SignatureCase{"TooFewArguments", "(Ljava/lang/String;I)V", {text()}, false, "V"},
        SignatureCase{"TooManyArguments", "()V", {int32_t(0)}, false, "V"},
        SignatureCase{"IntWhereAStringGoes", "(Ljava/lang/String;)V", {int32_t(7)}, false, "V"},
        SignatureCase{"StringWhereAnIntGoes", "(I)V", {text()}, false, "V"},
        SignatureCase{"OtherPrimitiveKinds", "(J)V", {int32_t(7)}, false, "V"},
        SignatureCase{"UnterminatedClassName", "(Ljava/lang/String)V", {text()}, false, ""},
        SignatureCase{"NoParentheses", "V", {}, false, ""},
        SignatureCase{"NoReturnType", "()", {}, false, ""},
        SignatureCase{"TrailingBytes", "()VV", {}, false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
