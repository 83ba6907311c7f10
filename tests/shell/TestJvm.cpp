/*
 * Starts one Java VM inside the test process on the first request and wraps calls into static Java
 * methods for tests. vm() is the root: env() asks it for the calling thread's environment, and
 * both call helpers begin with env(). What the VM prints goes through a hook into one string,
 * which takeOutput() empties and which also explains a failed start.
 */
#include "TestJvm.h"

#include "engine/platform/JniText.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

std::mutex g_outputLock;  // the VM prints from its own threads too
std::string g_output;
std::string g_error;

// A message longer than 4095 characters is kept cut off, while the returned length is still that
// of the full text.
jint JNICALL keepOutput(FILE*, const char* format, va_list args) {
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> hold(g_outputLock);
    g_output += line;
    return length;
}

JavaVM* startVm() {
    // The options hold a bare pointer into this string, so it has to live until JNI_CreateJavaVM
    // returns.
    std::string classPath = "-Djava.class.path=" MAHJONG_JAVA_TEST_CLASSES;
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // Leave SIGQUIT, SIGTERM and SIGINT to the test runner.
        {const_cast<char*>("-Xrs"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = jint(std::size(options));
    args.options = options;
    // A mistyped or unsupported option makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK) {
        g_error = "JNI_CreateJavaVM failed with " + std::to_string(status) + ": " + g_output;
        return nullptr;
    }
    return vm;
}

}  // namespace

JavaVM* TestJvm::vm() {
    // The static keeps a failed start too: after a null, later calls return null again and do not
    // try a second time.
    static JavaVM* const kVm = startVm();
    return kVm;
}

JNIEnv* TestJvm::env() {
    void* env = nullptr;
    // GetEnv succeeds only on a thread attached to the VM, so any other thread gets null here.
    if (vm() == nullptr || vm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

const std::string& TestJvm::error() {
    return g_error;
}

std::string TestJvm::takeOutput() {
    std::lock_guard<std::mutex> hold(g_outputLock);
    std::string taken;
    taken.swap(g_output);
    return taken;
}

void TestJvm::callStatic(const char* classPath, const char* name, const char* signature, ...) {
    JNIEnv* jni = env();
    ASSERT_NE(jni, nullptr);
    jclass found = jni->FindClass(classPath);
    ASSERT_NE(found, nullptr) << classPath;
    jmethodID method = jni->GetStaticMethodID(found, name, signature);
    ASSERT_NE(method, nullptr) << name << signature;
    va_list args;
    va_start(args, signature);
    jni->CallStaticVoidMethodV(found, method, args);
    va_end(args);
    const bool thrown = jni->ExceptionCheck();
    if (thrown) {
        jni->ExceptionDescribe();
        jni->ExceptionClear();
    }
    jni->DeleteLocalRef(found);
    EXPECT_FALSE(thrown) << name << " threw";
}

std::string TestJvm::callString(const char* classPath, const char* name) {
    JNIEnv* jni = env();
    jclass found = jni != nullptr ? jni->FindClass(classPath) : nullptr;
    // Each lookup runs only if the one before it succeeded, so a null method stands for any
    // failure. A failed lookup leaves a Java exception pending, which is cleared below.
    jmethodID method =
        found != nullptr ? jni->GetStaticMethodID(found, name, "()Ljava/lang/String;") : nullptr;
    if (method == nullptr) {
        ADD_FAILURE() << classPath << "." << name << " not found";
        if (jni != nullptr) {
            jni->ExceptionClear();
            jni->DeleteLocalRef(found);
        }
        return {};
    }
    auto result = static_cast<jstring>(jni->CallStaticObjectMethod(found, method));
    if (jni->ExceptionCheck()) {
        jni->ExceptionDescribe();
        jni->ExceptionClear();
        ADD_FAILURE() << name << " threw";
    }
    std::string text = eng::javaStringText(jni, result);
    jni->DeleteLocalRef(result);
    jni->DeleteLocalRef(found);
    return text;
}
