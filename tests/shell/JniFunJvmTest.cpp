/*
 * Runs JniFun against a real JVM with a Java double of the Native class and checks the bridge in
 * both directions. Outgoing calls pass through the installed NativeCalls into the double, which
 * records them; takeCalls() fetches the record, and arg() builds the text to compare it with.
 * Incoming calls start in Java, pass through the exported native methods and reach the registered
 * callbacks when the Director is next stepped. The VM and the double's static state are shared
 * between tests, so SetUp empties the records and TearDown fails a test that leaves an exception
 * pending or a JNI warning behind.
 */
#include "shell/JniFun.h"

#include "TestJvm.h"
#include "engine/core/Director.h"
#include "engine/platform/JniNativeCalls.h"
#include "engine/platform/JniNativeMethods.h"
#include "engine/platform/JniText.h"
#include "engine/platform/NativeCallbacks.h"
#include "engine/platform/NativeClass.h"
#include "net/DeploymentSettings.h"
#include "support/LogLines.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The JVM installs its own signal handlers (it reads null pointers on
// purpose in compiled code); the sanitizer must let it. Its own allocations
// are never freed before exit; ours are still checked.
extern "C" const char* __asan_default_options() {
    return "allow_user_segv_handler=1";
}
// The sanitizer runtimes find these two functions by their plain C names, so the spelling and the
// extern "C" must stay. Each line names a function, and leaks with it in their allocation stack
// are not reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:os::malloc\nleak:os::realloc\nleak:os::strdup\n";
}

namespace {

constexpr char kNative[] = "local/mahjong/client/Native";

// What the double records for a string argument: the text and its code points.
std::string arg(const std::string& utf8, std::u32string_view codePoints) {
    // For example, "a😀" gives "a😀[61 1F600]" and empty text gives "[]". The numbers show a
    // character that reached Java as the wrong code points even where the printed text looks
    // right.
    std::string points;
    for (char32_t c : codePoints) {
        char hex[16];
        std::snprintf(hex, sizeof hex, points.empty() ? "%X" : " %X", unsigned(c));
        points += hex;
    }
    return utf8 + "[" + points + "]";
}

// Fetching the record also empties it, so each call returns what was recorded since the last one.
std::string takeCalls() {
    return TestJvm::callString(kNative, "takeCalls");
}

// The bridge on the test's VM, installed the way a device's library load does it.
class JniFunJvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Director adopts the thread it is made on: this one, not a Java thread.
        eng::Director::instance();
        ASSERT_NE(TestJvm::vm(), nullptr) << TestJvm::error();
        // Called directly, as no Java code loads a library here. It runs for each test, and the
        // next check makes sure a host is installed even after a test that installed none.
        ASSERT_EQ(JNI_OnLoad(TestJvm::vm(), nullptr), JNI_VERSION_1_6);
        ASSERT_NE(eng::NativeCalls::current(), nullptr);
        std::string error;
        auto settings = DeploymentSettings::load(MAHJONG_SOURCE_DIR "/config/deployment.ini", error);
        ASSERT_TRUE(settings) << error;
        DeploymentSettings::install(*settings);
        // The result is dropped on purpose: this and the next line clear what an earlier test left
        // in the shared VM.
        takeCalls();
        TestJvm::takeOutput();
        m_kLog.emplace();
    }
    void TearDown() override {
        eng::NativeCallbacks::reset();
        JNIEnv* env = TestJvm::env();
        ASSERT_NE(env, nullptr);
        // A pending exception would also disturb the JNI calls of the next test, so it is caught
        // in the test that caused it.
        EXPECT_FALSE(env->ExceptionCheck()) << "an exception was left pending";
        const std::string output = TestJvm::takeOutput();
        // Output is captured over the whole test, so a warning from any of its JNI calls fails it
        // here, even when its own expectations passed.
        EXPECT_EQ(output.find("WARNING"), std::string::npos) << "-Xcheck:jni said:\n" << output;
    }

    // A JNI host whose `Native` is the class of that name in `folder`.
    static std::unique_ptr<eng::JniNativeCalls> hostOver(const std::string& folder) {
        JNIEnv* env = TestJvm::env();
        jclass support = env->FindClass("support/IsolatedLoader");
        jmethodID over =
            env->GetStaticMethodID(support, "over", "(Ljava/lang/String;)Ljava/lang/ClassLoader;");
        jstring path = eng::newJavaString(env, folder);
        jobject loader = env->CallStaticObjectMethod(support, over, path);
        EXPECT_FALSE(env->ExceptionCheck()) << "IsolatedLoader.over threw";
        auto host = std::make_unique<eng::JniNativeCalls>(TestJvm::vm(), loader);
        // A native thread does not return to Java, so its local references are not released by
        // themselves. The host is used after this line and so cannot depend on the local reference
        // to its loader.
        env->DeleteLocalRef(loader);
        env->DeleteLocalRef(path);
        env->DeleteLocalRef(support);
        return host;
    }

    std::optional<LogLines> m_kLog;  // made after the set-up, which logs too
};

// --- Every call reaches its method ------------------------------------------

struct CallCase {
    // Becomes part of the test's name, so only letters, digits and underscores will do.
    const char* name;
    std::function<std::string()> call;  // what the bridge returned, empty for void methods
    std::string record;                 // what the double recorded
    // The complete log line, not a part of it.
    std::string logLine;
    std::string returned;
};

// GoogleTest finds this by its argument type and uses it in messages; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) {
    *os << c.name;
}

class JniFunCallTest : public JniFunJvmTest, public ::testing::WithParamInterface<CallCase> {};

// The call comes first because it produces both the record and the log line. An exact match of the
// record also shows that the Java method ran once and that no other method ran.
TEST_P(JniFunCallTest, ReachesItsJavaMethodWithItsArguments) {
    const CallCase& c = GetParam();
    EXPECT_EQ(c.call(), c.returned);
    EXPECT_EQ(takeCalls(), c.record);
    EXPECT_TRUE(m_kLog->hasLine(c.logLine)) << c.logLine;
}

// Gives void methods the same shape as stopSoundRecord: the empty string returned here matches the
// empty "returned" of their cases.
std::string voidCall(const std::function<void()>& call) {
    call();
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, JniFunCallTest,
    ::testing::Values(
        CallCase{"LoginWX", [] { return voidCall([] { JniFun::longinWX("", ""); }); },
                 "LoginWX(" + arg("", U"") + "|" + arg("", U"") + ")", "JniFun call LoginWX over!", ""},
        CallCase{"ShareUrlWXSendsTheLandingPageAndTheTextTwice",
                 [] { return voidCall([] { JniFun::shareTextWX("房间 123 😀", 1); }); },
                 "ShareUrlWX(" +
                     arg("http://127.0.0.1:18080/landing.html", U"http://127.0.0.1:18080/landing.html") +
                     "|" + arg("房间 123 😀", U"房间 123 😀") + "|" + arg("房间 123 😀", U"房间 123 😀") + "|1)",
                 "JniFun call ShareUrlWX over!", ""},
        CallCase{"ShareImageWX", [] { return voidCall([] { JniFun::shareImageWX("/tmp/截图 1.png", 0); }); },
                 "ShareImageWX(" + arg("/tmp/截图 1.png", U"/tmp/截图 1.png") + "|0)",
                 "JniFun call ShareImageWX over!", ""},
        CallCase{"showWebView",
                 [] { return voidCall([] { JniFun::showWebView("https://example.test/帮助"); }); },
                 "showWebView(" + arg("https://example.test/帮助", U"https://example.test/帮助") + ")",
                 "JniFun call showWebView over!", ""},
        CallCase{"NullTextIsEmpty", [] { return voidCall([] { JniFun::showWebView(nullptr); }); },
                 "showWebView(" + arg("", U"") + ")", "JniFun call showWebView over!", ""},
        CallCase{"BrokenUtf8BecomesReplacementCharacters",
                 [] {
                     return voidCall([] {
                         // The literal is split because "\xffb" would be read as a single escape.
                         // The byte FF starts no sequence and becomes one U+FFFD; E4 B8 are the
                         // first two bytes of a three-byte character cut short, and give one each.
                         // The code points are thus 61 FFFD 62 FFFD FFFD.
                         JniFun::showWebView(
                             "a\xff"
                             "b\xe4\xb8");
                     });
                 },
                 "showWebView(" + arg("a\uFFFDb\uFFFD\uFFFD", U"a\uFFFDb\uFFFD\uFFFD") + ")",
                 "JniFun call showWebView over!", ""},
        CallCase{"startSoundRecord", [] { return voidCall([] { JniFun::startSoundRecord(); }); },
                 "startSoundRecord()", "JniFun call startSoundRecord over!", ""},
        CallCase{"stopSoundRecordReturnsJavasPathOutsideTheBmp", [] { return JniFun::stopSoundRecord(); },
                 "stopSoundRecord()", "JniFun call stopSoundRecord over :录音🎤.wav", "录音🎤.wav"}),
    [](const auto& row) { return std::string(row.param.name); });

// --- What the Java side lacks or breaks -------------------------------------

TEST_F(JniFunJvmTest, MissingMethodsAreLoggedAndSkipped) {
    auto partial = hostOver(MAHJONG_JAVA_PARTIAL_CLASSES);
    // Replaces the host from SetUp with a plain pointer; the local variable keeps ownership for
    // the length of the test.
    eng::NativeCalls::install(partial.get());

    JniFun::longinWX("", "");
    JniFun::shareTextWX("text", 0);
    JniFun::shareImageWX("/tmp/a.png", 0);
    JniFun::showWebView("http://example.test/");
    JniFun::startSoundRecord();
    EXPECT_EQ(JniFun::stopSoundRecord(), "");

    // Six calls but five lines, in call order, since shareTextWX logs nothing when its method is
    // missing. Comparing the whole log also catches extra lines.
    const std::vector<std::string> expected = {
        "JniFun call LoginWX error!",         "JniFun call ShareImageWX error!",
        "JniFun call showWebView error!",     "JniFun call startSoundRecord error!",
        "JniFun call stopSoundRecord error!",
    };
    EXPECT_EQ(m_kLog->all(), expected) << "ShareUrlWX says nothing when missing";
    // LoginWX exists there with one parameter only: a name alone is no match.
    eng::NativeMethod oneParameter;
    // Shows that the class was found and only the signature differed. Without this, a class that
    // failed to load would pass the test too.
    ASSERT_TRUE(partial->findStaticMethod(kNative, "LoginWX", "(Ljava/lang/String;)V", oneParameter));
    JNIEnv* env = TestJvm::env();
    // NativeMethod holds the class as a general reference; with a JNI host it is a jclass.
    auto partialClass = static_cast<jclass>(oneParameter.classRef);
    // The counter belongs to the partial class, so zero proves that its one-parameter LoginWX was
    // not run in place of the missing one.
    EXPECT_EQ(env->GetStaticIntField(partialClass, env->GetStaticFieldID(partialClass, "loginCalls", "I")),
              0);
    partial->deleteLocalRef(oneParameter.classRef);
    // Both classes have the same name but come from different loaders, so each has its own static
    // state, and this asks the full double.
    EXPECT_EQ(takeCalls(), "") << "the full double was not reached";
}

TEST_F(JniFunJvmTest, MissingClassIsLikeMissingMethods) {
    // The folder holds no class files, so the loader has no Native to offer. It must not fall back
    // to the full double, or the calls would succeed.
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "no-classes";
    std::filesystem::create_directories(empty);
    auto nothing = hostOver(empty.string());
    eng::NativeCalls::install(nothing.get());
    JniFun::shareTextWX("text", 0);
    EXPECT_EQ(JniFun::stopSoundRecord(), "");
    JniFun::longinWX("", "");
    const std::vector<std::string> expected = {"JniFun call stopSoundRecord error!",
                                               "JniFun call LoginWX error!"};
    // Two lines for three calls: the share stays silent here as well.
    EXPECT_EQ(m_kLog->all(), expected);
}

TEST_F(JniFunJvmTest, NoPlatformSideAtAllIsLoggedAndSkipped) {
    eng::NativeCalls::install(nullptr);
    EXPECT_EQ(JniFun::stopSoundRecord(), "");
    // Two lines are expected, one about the missing host and one from the bridge, the same as for
    // a missing method.
    EXPECT_TRUE(m_kLog->hasLine("JniFun: no platform side installed for stopSoundRecord"));
    EXPECT_TRUE(m_kLog->hasLine("JniFun call stopSoundRecord error!"));
}

TEST_F(JniFunJvmTest, JavaExceptionIsLoggedAndLeavesNothingPending) {
    // Makes the double throw from the next call of the named method.
    TestJvm::callStatic(kNative, "failNext", "(Ljava/lang/String;)V",
                        eng::newJavaString(TestJvm::env(), "showWebView"));
    JniFun::showWebView("http://example.test/");
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    EXPECT_TRUE(m_kLog->hasLine(
        "JNI: showWebView threw java.lang.IllegalStateException: showWebView failed on purpose"));

    TestJvm::callStatic(kNative, "failNext", "(Ljava/lang/String;)V",
                        eng::newJavaString(TestJvm::env(), "stopSoundRecord"));
    EXPECT_EQ(JniFun::stopSoundRecord(), "") << "a method that threw returns nothing";
    EXPECT_FALSE(TestJvm::env()->ExceptionCheck());
    // The line says "over", not "error", because the method was found and called; the path after
    // the colon is empty.
    EXPECT_TRUE(m_kLog->hasLine("JniFun call stopSoundRecord over :"));

    // The bridge goes on working afterwards.
    JniFun::startSoundRecord();
    // The calls that threw are in the record too, so they did reach Java. Entries are joined by
    // newlines, with none after the last.
    EXPECT_EQ(takeCalls(), "showWebView(" + arg("http://example.test/", U"http://example.test/") +
                               ")\nstopSoundRecord()\nstartSoundRecord()");
}

TEST_F(JniFunJvmTest, NullPathFromJavaIsEmpty) {
    // The cast gives the null a Java reference type to pass as the argument.
    TestJvm::callStatic(kNative, "setRecordPath", "(Ljava/lang/String;)V", static_cast<jstring>(nullptr));
    EXPECT_EQ(JniFun::stopSoundRecord(), "");
    // The path is static in the double and outlives this test, so the value that the
    // stopSoundRecord case expects is put back.
    TestJvm::callStatic(kNative, "setRecordPath", "(Ljava/lang/String;)V",
                        eng::newJavaString(TestJvm::env(), "录音🎤.wav"));
}

// --- Java calling back ------------------------------------------------------

TEST_F(JniFunJvmTest, NativeMethodsReachTheRegisteredCallbacksInALaterFrame) {
    std::vector<std::string> tokens;
    std::vector<std::string> failures;
    JniFun::setWeiXinCallbacks([&](const std::string& text) { tokens.push_back(text); },
                               [&](const std::string& text) { failures.push_back(text); });

    // The double answers with both a token and a failure, so a single call exercises both native
    // methods.
    TestJvm::callStatic(kNative, "answerLogin", "()V");
    EXPECT_TRUE(tokens.empty() && failures.empty()) << "nothing is delivered inside the Java call";

    // One frame has to deliver both answers.
    eng::Director::instance().step(1.0f / 60);
    EXPECT_EQ(tokens, std::vector<std::string>{"wxapp:秘密:c0de😀:authorization_code"});
    EXPECT_EQ(failures, std::vector<std::string>{"用户取消😢"});
    // Failure text is logged word for word, unlike the token text checked next.
    EXPECT_TRUE(m_kLog->hasLine("JinCallBack :用户取消😢"));
    EXPECT_FALSE(m_kLog->contains("秘密")) << "the access-token text is never logged";
}

TEST_F(JniFunJvmTest, NativeMethodsCalledFromAJavaThreadReachTheCallbacksOnTheMainThread) {
    // Both callbacks add the thread they ran on, so the list shows how many ran as well as where.
    std::vector<std::thread::id> ranOn;
    std::string token;
    JniFun::setWeiXinCallbacks(
        [&](const std::string& text) {
            token = text;
            ranOn.push_back(std::this_thread::get_id());
        },
        [&](const std::string&) { ranOn.push_back(std::this_thread::get_id()); });

    // The single step below must find both answers, so Java has to finish with its thread before
    // this returns.
    TestJvm::callStatic(kNative, "answerLoginFromAnotherThread", "()V");
    EXPECT_TRUE(ranOn.empty());
    eng::Director::instance().step(1.0f / 60);
    EXPECT_EQ(token, "wxapp:秘密:c0de😀:authorization_code");
    // Two entries, both this thread: the Java thread only handed the texts over.
    EXPECT_EQ(ranOn, (std::vector<std::thread::id>{std::this_thread::get_id(), std::this_thread::get_id()}));
}

TEST_F(JniFunJvmTest, NativeMethodsCarryTheJniNamesOfTheClass) {
    // JNI names join the package and class with underscores, as in
    // Java_local_mahjong_client_Native_WxLoginGetAccessToken. Replacing slashes is enough only
    // while the path has no underscore of its own, which JNI would write as "_1".
    std::string mangled = eng::kNativeClassPath;
    std::replace(mangled.begin(), mangled.end(), '/', '_');
    EXPECT_EQ(std::string(eng::kNativePackage) + ".Native", [] {
        std::string dotted = eng::kNativeClassPath;
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        return dotted;
    }());
    // Looks the name up among the exported symbols, as a VM does for a native method. A function
    // that is compiled in but not exported gives null here and fails.
    EXPECT_EQ(dlsym(RTLD_DEFAULT, ("Java_" + mangled + "_WxLoginGetAccessToken").c_str()),
              reinterpret_cast<void*>(&ENG_NATIVE_METHOD(WxLoginGetAccessToken)));
    EXPECT_EQ(dlsym(RTLD_DEFAULT, ("Java_" + mangled + "_WxLoginGetFailToken").c_str()),
              reinterpret_cast<void*>(&ENG_NATIVE_METHOD(WxLoginGetFailToken)));
}

// --- Local references -------------------------------------------------------

TEST_F(JniFunJvmTest, TenThousandCallsStayWithinOneLocalFrame) {
    JNIEnv* env = TestJvm::env();
    constexpr jint kCapacity = 16;

    // The check itself: a frame that overflows is reported.
    ASSERT_EQ(env->PushLocalFrame(kCapacity), JNI_OK);
    // A hundred strings kept in a frame made for 16 must bring out the warning. If they did not,
    // the silence expected further down would prove nothing.
    for (int i = 0; i < 100; ++i) {
        eng::NativeCalls::current()->newString("kept");
    }
    env->PopLocalFrame(nullptr);
    // Taking the output also removes the deliberate warning, so neither the second half nor
    // TearDown sees it.
    ASSERT_NE(TestJvm::takeOutput().find("JNI local refs"), std::string::npos)
        << "-Xcheck:jni reports a frame that overflows";

    ASSERT_EQ(env->PushLocalFrame(kCapacity), JNI_OK);
    // One frame spans all 60,000 calls. A bridge method that left a single reference per call
    // would pile up 10,000 in room for 16.
    for (int i = 0; i < 10000; ++i) {
        JniFun::longinWX("", "");
        JniFun::shareTextWX("房间😀", 0);
        JniFun::shareImageWX("/tmp/a.png", 1);
        JniFun::showWebView("http://example.test/");
        JniFun::startSoundRecord();
        JniFun::stopSoundRecord();
        // True at 999, 1999 and so on up to 9999, so the record is emptied every 6,000 calls and
        // is empty at the end.
        if (i % 1000 == 999) {
            takeCalls();  // the double's record would otherwise grow to 60,000 lines
        }
    }
    // Null means that no reference is carried over to the outer frame.
    env->PopLocalFrame(nullptr);
    const std::string output = TestJvm::takeOutput();
    EXPECT_EQ(output.find("JNI local refs"), std::string::npos) << output;
}

}  // namespace
