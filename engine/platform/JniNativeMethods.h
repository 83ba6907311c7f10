#pragma once

#include "engine/platform/NativeClass.h"

#include <jni.h>

// The native methods of the Java class `Native` and the library's entry
// point. Each native method converts its Java string, releases the
// characters and hands the text to NativeCallbacks under the method's name,
// which delivers it on the main thread. The C names follow the JNI naming
// rule, so a VM that loads the library finds them by name; JNI_OnLoad also
// registers them, for programs that link the engine statically.
extern "C" {
JNIEXPORT void JNICALL ENG_NATIVE_METHOD(WxLoginGetAccessToken)(JNIEnv* env, jclass, jstring text);
JNIEXPORT void JNICALL ENG_NATIVE_METHOD(WxLoginGetFailToken)(JNIEnv* env, jclass, jstring text);

// Called by the VM when the library is loaded (System.loadLibrary from the
// activity): registers the native methods on `Native`, keeps its class
// loader and installs the JNI host for the rest of the process.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}

namespace eng {

// Registers the native methods on `nativeClass`; false (exception cleared,
// logged) when the class does not declare them.
bool registerNativeMethods(JNIEnv* env, jclass nativeClass);

}  // namespace eng
