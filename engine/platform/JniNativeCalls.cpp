/*
 * Implements the native-call interface over JNI: find a static method, build its arguments, call
 * it, read the result and release the references. Each public operation first gets the calling
 * thread's environment from env() and gives up quietly if there is none. Calls pass through
 * checkCall() before reaching the VM and clearException() afterwards, so a Java exception does not
 * stay pending into the next JNI call. References handed out are local ones, which the caller
 * releases with deleteLocalRef().
 */
#include "engine/platform/JniNativeCalls.h"

#include "engine/core/Log.h"
#include "engine/platform/JniText.h"

#include <algorithm>

namespace eng {

namespace {

// Builds one jvalue per argument, in order. The JNI "A" calls read this array with no count,
// trusting the method's signature for the length and for which union member to read; checkCall()
// has to pass before the result is used.
std::vector<jvalue> toJni(const std::vector<NativeArg>& args) {
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        if (const NativeRef* ref = std::get_if<NativeRef>(&args[i])) {
            values[i].l = static_cast<jobject>(*ref);
        } else {
            values[i].i = std::get<int32_t>(args[i]);
        }
    }
    return values;
}

}  // namespace

// m_classLoader is set last and only if loadClass was found, so a non-null loader tells
// findClass() that m_loadClass is usable too. On the early returns it stays null and FindClass is
// used.
JniNativeCalls::JniNativeCalls(JavaVM* vm, jobject classLoader) : m_vm(vm) {
    JNIEnv* jni = env();
    if (jni == nullptr || classLoader == nullptr) {
        return;
    }
    jclass loaderClass = jni->FindClass("java/lang/ClassLoader");
    if (loaderClass != nullptr) {
        m_loadClass = jni->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jni->DeleteLocalRef(loaderClass);
    }
    if (m_loadClass == nullptr) {
        // A failed lookup leaves a Java exception pending, and most JNI functions must not be
        // called in that state.
        jni->ExceptionClear();
        log("JNI: ClassLoader.loadClass not found; classes are looked up with FindClass");
        return;
    }
    // The reference passed in may be local, valid for one thread and one native call; a global one
    // can be used later and from other threads.
    m_classLoader = jni->NewGlobalRef(classLoader);
}

JniNativeCalls::~JniNativeCalls() {
    if (m_classLoader != nullptr) {
        if (JNIEnv* jni = env()) {
            jni->DeleteGlobalRef(m_classLoader);
        }
    }
}

// A thread the VM already knows gets its environment from GetEnv. A detached one is attached, and
// that result replaces `status`, so the single test below covers both ways.
JNIEnv* JniNativeCalls::env() {
    void* jni = nullptr;
    jint status = m_vm->GetEnv(&jni, JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        status = m_vm->AttachCurrentThread(reinterpret_cast<void**>(&jni), nullptr);
    }
    if (status != JNI_OK) {
        log("JNI: no environment for this thread (error %d)", int(status));
        return nullptr;
    }
    return static_cast<JNIEnv*>(jni);
}

// Returns a local reference that the caller must delete. Either way of looking up reports a
// missing class by throwing, which is cleared here so that callers need test for null only.
jclass JniNativeCalls::findClass(JNIEnv* jni, const char* classPath) {
    if (m_classLoader == nullptr) {
        jclass found = jni->FindClass(classPath);
        if (jni->ExceptionCheck()) {
            jni->ExceptionClear();
            return nullptr;
        }
        return found;
    }
    // The loader takes binary names: dots, not slashes.
    std::string binaryName(classPath);
    std::replace(binaryName.begin(), binaryName.end(), '/', '.');
    jstring name = newJavaString(jni, binaryName);
    if (name == nullptr) {
        return nullptr;
    }
    jobject found = jni->CallObjectMethod(m_classLoader, m_loadClass, name);
    jni->DeleteLocalRef(name);
    if (jni->ExceptionCheck()) {
        jni->ExceptionClear();
        return nullptr;
    }
    return static_cast<jclass>(found);
}

bool JniNativeCalls::findStaticMethod(const char* classPath, const char* name, const char* signature,
                                      NativeMethod& method) {
    // Cleared first, so after any failure both handles are null and checkCall() rejects the method
    // if it is called anyway.
    method = {};
    JNIEnv* jni = env();
    if (jni == nullptr) {
        return false;
    }
    jclass found = findClass(jni, classPath);
    if (found == nullptr) {
        return false;
    }
    jmethodID id = jni->GetStaticMethodID(found, name, signature);
    // The lookup initialises the class, so the exception may come from a static initialiser as
    // well as from a missing method.
    if (jni->ExceptionCheck() || id == nullptr) {
        jni->ExceptionClear();
        jni->DeleteLocalRef(found);
        return false;
    }
    // The class reference is handed over, not deleted: `method` carries it until its holder
    // releases it. Being local, it is valid on this thread alone.
    method.classRef = found;
    method.method = id;
    method.name = name;
    method.signature = signature;
    return true;
}

NativeRef JniNativeCalls::newString(const std::string& utf8) {
    JNIEnv* jni = env();
    return jni != nullptr ? newJavaString(jni, utf8) : nullptr;
}

// JNI does not verify arguments against the signature, and a mismatch is undefined behaviour in
// the VM, so a wrong call is logged and dropped here instead.
bool JniNativeCalls::checkCall(const NativeMethod& method, const std::vector<NativeArg>& args,
                               const char* returnType) {
    if (method.classRef == nullptr || method.method == nullptr) {
        log("JNI: %s was called without being found", method.name.c_str());
        return false;
    }
    // The class name is needed because the parameter `returnType` hides the inherited function.
    if (NativeCalls::returnType(method.signature) != returnType || !argumentsFit(method.signature, args)) {
        log("JNI: the arguments of %s do not fit its signature %s", method.name.c_str(),
            method.signature.c_str());
        return false;
    }
    return true;
}

bool JniNativeCalls::clearException(JNIEnv* jni, const NativeMethod& method) {
    jthrowable thrown = jni->ExceptionOccurred();
    if (thrown == nullptr) {
        return false;
    }
    // The exception has to be cleared before FindClass and toString() can be called; `thrown`
    // keeps the object itself reachable for its description.
    jni->ExceptionClear();
    std::string text = "(no description)";
    jclass throwable = jni->FindClass("java/lang/Throwable");
    jmethodID toString =
        throwable != nullptr ? jni->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    if (toString != nullptr) {
        auto description = static_cast<jstring>(jni->CallObjectMethod(thrown, toString));
        // toString() is Java code and may throw in turn; that second exception is dropped and the
        // placeholder text stays.
        if (jni->ExceptionCheck()) {
            jni->ExceptionClear();
        } else {
            text = javaStringText(jni, description);
        }
        jni->DeleteLocalRef(description);
    }
    // Covers a failed lookup of Throwable or toString, which skips the block above with its own
    // exception pending.
    jni->ExceptionClear();
    jni->DeleteLocalRef(throwable);
    jni->DeleteLocalRef(thrown);
    log("JNI: %s threw %s", method.name.c_str(), text.c_str());
    return true;
}

void JniNativeCalls::callStaticVoid(const NativeMethod& method, const std::vector<NativeArg>& args) {
    JNIEnv* jni = env();
    if (jni == nullptr || !checkCall(method, args, "V")) {
        return;
    }
    const std::vector<jvalue> values = toJni(args);
    jni->CallStaticVoidMethodA(static_cast<jclass>(method.classRef), static_cast<jmethodID>(method.method),
                               values.data());
    clearException(jni, method);
}

NativeRef JniNativeCalls::callStaticString(const NativeMethod& method, const std::vector<NativeArg>& args) {
    JNIEnv* jni = env();
    if (jni == nullptr || !checkCall(method, args, "Ljava/lang/String;")) {
        return nullptr;
    }
    const std::vector<jvalue> values = toJni(args);
    jobject result = jni->CallStaticObjectMethodA(static_cast<jclass>(method.classRef),
                                                  static_cast<jmethodID>(method.method), values.data());
    // After an exception there is no usable result, so callers see null, the same as for a call
    // that was refused. A Java method that returns null looks alike too.
    if (clearException(jni, method)) {
        jni->DeleteLocalRef(result);
        return nullptr;
    }
    return result;
}

std::string JniNativeCalls::stringText(NativeRef string) {
    JNIEnv* jni = env();
    return jni != nullptr ? javaStringText(jni, static_cast<jstring>(string)) : std::string();
}

void JniNativeCalls::deleteLocalRef(NativeRef ref) {
    if (ref == nullptr) {
        return;
    }
    if (JNIEnv* jni = env()) {
        jni->DeleteLocalRef(static_cast<jobject>(ref));
    }
}

}  // namespace eng
