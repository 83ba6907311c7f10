/*
 * Holds the pointer to the installed host and checks JNI signatures without a VM. Both signature
 * functions walk the text with skipType, one parameter at a time; argumentsFit compares each with
 * its argument and leaves the return part to returnType.
 */
#include "engine/platform/NativeCalls.h"

namespace eng {

namespace {

NativeCalls* g_current = nullptr;

// Moves `at` past one field type of a JNI signature; false when malformed.
bool skipType(const std::string& signature, size_t& at) {
    while (at < signature.size() && signature[at] == '[') {
        ++at;
    }
    if (at >= signature.size()) {
        return false;
    }
    if (signature[at] == 'L') {
        size_t end = signature.find(';', at);
        // Refuses a class name without its ';' and an empty one, "L;".
        if (end == std::string::npos || end == at + 1) {
            return false;
        }
        at = end + 1;
        return true;
    }
    ++at;
    return true;
}

}  // namespace

NativeCalls::~NativeCalls() {
    // A host that has already been replaced must not uninstall its successor.
    if (g_current == this) {
        g_current = nullptr;
    }
}

NativeCalls* NativeCalls::current() {
    return g_current;
}

void NativeCalls::install(NativeCalls* host) {
    g_current = host;
}

bool NativeCalls::argumentsFit(const std::string& signature, const std::vector<NativeArg>& args) {
    if (signature.empty() || signature[0] != '(') {
        return false;
    }
    size_t at = 1;
    for (const NativeArg& arg : args) {
        if (at >= signature.size() || signature[at] == ')') {
            return false;
        }
        // Read before skipType moves on. An array such as "[I" starts with '[' and so counts as an
        // object, whatever its elements are.
        const char kind = signature[at];
        const bool isObject = kind == 'L' || kind == '[';
        if (!skipType(signature, at)) {
            return false;
        }
        const bool fits = std::holds_alternative<NativeRef>(arg) ? isObject : kind == 'I';
        if (!fits) {
            return false;
        }
    }
    // Stopping at ')' proves that no parameter is left over: "(Ljava/lang/String;I)V" with a
    // reference and an integer ends there, but with the reference alone it stops at 'I' and fails.
    return at < signature.size() && signature[at] == ')' && !returnType(signature).empty();
}

std::string NativeCalls::returnType(const std::string& signature) {
    if (signature.empty() || signature[0] != '(') {
        return {};
    }
    size_t at = 1;
    while (at < signature.size() && signature[at] != ')') {
        if (!skipType(signature, at)) {
            return {};
        }
    }
    if (at >= signature.size()) {
        return {};
    }
    const size_t start = ++at;
    if (signature.substr(start) == "V") {
        return "V";
    }
    // Exactly one type may follow the ')'; "()II" stops one character early and is malformed.
    if (!skipType(signature, at) || at != signature.size()) {
        return {};
    }
    return signature.substr(start);
}

}  // namespace eng
