#pragma once

#include "engine/platform/NativeCalls.h"

#include <jni.h>

// The native host on a device: the platform side is a Java VM reached
// through JNI. Every call takes the JNIEnv of the calling thread (the
// engine's main thread, attached to the VM once). A missing class or
// method is "not found" and leaves no exception pending; an exception
// thrown by a called method is logged with its text and cleared.
//
// Classes are looked up through the application's class loader when one is
// given: on Android, FindClass from a thread the VM did not start sees only
// the system classes, so the loader of `Native` is kept from JNI_OnLoad.
namespace eng {

class JniNativeCalls final : public NativeCalls {
public:
    // `classLoader` may be null (FindClass); a global reference to it is kept.
    JniNativeCalls(JavaVM* vm, jobject classLoader);
    ~JniNativeCalls() override;

    bool findStaticMethod(const char* classPath, const char* name, const char* signature,
                          NativeMethod& method) override;
    NativeRef newString(const std::string& utf8) override;
    void callStaticVoid(const NativeMethod& method, const std::vector<NativeArg>& args) override;
    NativeRef callStaticString(const NativeMethod& method, const std::vector<NativeArg>& args) override;
    std::string stringText(NativeRef string) override;
    void deleteLocalRef(NativeRef ref) override;

    // The JNIEnv of the calling thread, attaching it when needed; null (and
    // a log line) when the VM refuses.
    JNIEnv* env();

private:
    // A local reference to the class at `classPath`; null when missing.
    jclass findClass(JNIEnv* env, const char* classPath);
    // Whether `args` may be passed to `method` returning `returnType`; logs when not.
    bool checkCall(const NativeMethod& method, const std::vector<NativeArg>& args, const char* returnType);
    // Logs and clears a pending exception thrown by `method`; whether there was one.
    bool clearException(JNIEnv* env, const NativeMethod& method);

    JavaVM* m_vm;                     // not owned
    jobject m_classLoader = nullptr;  // global reference, or null
    jmethodID m_loadClass = nullptr;  // ClassLoader.loadClass(String)
};

}  // namespace eng
