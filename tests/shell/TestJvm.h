#pragma once

#include <jni.h>

#include <string>

// The one Java VM of a test program (a process can start only one), made
// with JNI_CreateJavaVM on first use. Its class path is the folder of the
// Java test doubles that javac built; it runs with -Xcheck:jni, whose
// warnings (a call made with an exception pending, local references beyond
// the frame's capacity) the test reads through output().
class TestJvm {
public:
    // The VM, or null with the reason in error(). The calling thread (the
    // test's main thread) is the one that created it.
    static JavaVM* vm();
    static JNIEnv* env();
    static const std::string& error();

    // What the VM printed since the last call, which forgets it.
    static std::string takeOutput();

    // Calls a static method of the double, failing the test on a Java exception.
    static void callStatic(const char* classPath, const char* name, const char* signature, ...);
    // Calls a static method "()Ljava/lang/String;" of the double and gives its text.
    static std::string callString(const char* classPath, const char* name);
};
