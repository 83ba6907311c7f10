#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// "The Java side" as the client's native bridge sees it: static methods of a
// platform class, found by class path, name and JNI signature, called with
// strings and integers. The calls keep JNI's shape, so the bridge does what
// it would do against a device: it resolves the method, makes the string
// arguments, calls, and deletes every local reference it was handed. On a
// device the JNI host implements it; on the desktop the desktop host carries
// out the same methods natively. One host is installed per process; main
// thread only.
namespace eng {

// A local reference handed out by the host (a jobject on JNI); null is none.
using NativeRef = void*;
// One argument: a reference (a string) or a 32-bit integer.
using NativeArg = std::variant<NativeRef, int32_t>;

// A resolved static method. `classRef` is a local reference the caller deletes.
struct NativeMethod {
    NativeRef classRef = nullptr;
    void* method = nullptr;  // the host's own handle (a jmethodID on JNI)
    std::string name;
    std::string signature;
};

class NativeCalls {
public:
    virtual ~NativeCalls();

    // The host installed now; null when none is.
    static NativeCalls* current();
    // Not owned; null uninstalls. A host uninstalls itself when destroyed.
    static void install(NativeCalls* host);

    // Finds the static method `name` with the JNI `signature` ("(Ljava/lang/String;I)V")
    // on the class at `classPath` ("a/b/Native"); false when the class or the
    // method is missing, with nothing left pending.
    virtual bool findStaticMethod(const char* classPath, const char* name, const char* signature,
                                  NativeMethod& method) = 0;
    // A platform string holding the UTF-8 text (a local reference); invalid
    // bytes become U+FFFD.
    virtual NativeRef newString(const std::string& utf8) = 0;
    // Calls a method returning void. A failure inside it (a Java exception)
    // is logged and cleared; the caller carries on.
    virtual void callStaticVoid(const NativeMethod& method, const std::vector<NativeArg>& args) = 0;
    // Calls a method returning a string; null when it returned null or failed.
    virtual NativeRef callStaticString(const NativeMethod& method, const std::vector<NativeArg>& args) = 0;
    // The text of a platform string as UTF-8; empty for null.
    virtual std::string stringText(NativeRef string) = 0;
    virtual void deleteLocalRef(NativeRef ref) = 0;

    // Whether `args` fit the parameters of `signature` in number and kind
    // (an object for 'L...;' and '[...', an integer for 'I'); other
    // parameter kinds are not used by the bridge and never fit.
    static bool argumentsFit(const std::string& signature, const std::vector<NativeArg>& args);
    // What follows the parameters in `signature` ("V", "Ljava/lang/String;"); empty when malformed.
    static std::string returnType(const std::string& signature);

protected:
    NativeCalls() = default;
    NativeCalls(const NativeCalls&) = delete;
    NativeCalls& operator=(const NativeCalls&) = delete;
};

}  // namespace eng
