/*
 * Holds the entry points that Java calls: the library's load hook and two sign-in callbacks.
 * Loading registers the callbacks on the Java class, captures its class loader and installs the
 * JNI host for calls in the other direction. The callbacks then turn their Java text into a C++
 * string and pass it to NativeCallbacks.
 */
#include "engine/platform/JniNativeMethods.h"

#include "engine/core/Log.h"
#include "engine/platform/JniNativeCalls.h"
#include "engine/platform/JniText.h"
#include "engine/platform/NativeCallbacks.h"

#include <iterator>

extern "C" {

JNIEXPORT void JNICALL ENG_NATIVE_METHOD(WxLoginGetAccessToken)(JNIEnv* env, jclass, jstring text) {
    // The text is converted before this returns, because the jstring is a local reference that
    // ends with the call.
    eng::NativeCallbacks::deliver(eng::kAccessTokenCallback, eng::javaStringText(env, text));
}

JNIEXPORT void JNICALL ENG_NATIVE_METHOD(WxLoginGetFailToken)(JNIEnv* env, jclass, jstring text) {
    eng::NativeCallbacks::deliver(eng::kFailTokenCallback, eng::javaStringText(env, text));
}

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        eng::log("JNI_OnLoad: no JNI 1.6 environment");
        return JNI_ERR;
    }
    jclass nativeClass = env->FindClass(eng::kNativeClassPath);
    if (nativeClass == nullptr) {
        env->ExceptionClear();
        eng::log("JNI_OnLoad: class %s not found; the platform side is not installed", eng::kNativeClassPath);
        // The library still loads without the class, but no host gets installed. Returning
        // JNI_ERR, as above, would make the load itself fail.
        return JNI_VERSION_1_6;
    }
    // The result is not needed: a failure has been logged and its exception cleared, and setting
    // up the host goes on.
    eng::registerNativeMethods(env, nativeClass);
    // The loader that found Native finds it again from any thread.
    jclass classClass = env->GetObjectClass(nativeClass);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = getLoader != nullptr ? env->CallObjectMethod(nativeClass, getLoader) : nullptr;
    // Clears what a failed lookup or getClassLoader() left behind. The loader may then be null,
    // which JniNativeCalls accepts by falling back to FindClass.
    env->ExceptionClear();
    // Lives as long as the process, as the VM does.
    static eng::JniNativeCalls* const kHost = new eng::JniNativeCalls(vm, loader);
    eng::NativeCalls::install(kHost);
    // Released after the constructor has run, since it takes its own global reference to the
    // loader.
    env->DeleteLocalRef(loader);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(nativeClass);
    return JNI_VERSION_1_6;
}

}  // extern "C"

namespace eng {

bool registerNativeMethods(JNIEnv* env, jclass nativeClass) {
    // Names and signatures must match the `native` declarations in Java exactly;
    // "(Ljava/lang/String;)V" means one String argument and no result. The casts are there because
    // the JNI struct may declare these fields as plain char*.
    static const JNINativeMethod kMethods[] = {
        {const_cast<char*>("WxLoginGetAccessToken"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&ENG_NATIVE_METHOD(WxLoginGetAccessToken))},
        {const_cast<char*>("WxLoginGetFailToken"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&ENG_NATIVE_METHOD(WxLoginGetFailToken))},
    };
    if (env->RegisterNatives(nativeClass, kMethods, jint(std::size(kMethods))) != JNI_OK) {
        // A class lacking one of these declarations makes RegisterNatives throw NoSuchMethodError,
        // which must not stay pending for JNI_OnLoad's next calls.
        env->ExceptionClear();
        log("JNI: %s does not declare the native methods WxLoginGetAccessToken and WxLoginGetFailToken",
            kNativeClassPath);
        return false;
    }
    return true;
}

}  // namespace eng
