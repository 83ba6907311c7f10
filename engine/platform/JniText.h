#pragma once

#include <jni.h>

#include <string>
#include <string_view>

// Text between the engine (UTF-8) and Java (UTF-16). JNI's own UTF
// functions speak modified UTF-8, in which a character outside the BMP is
// two three-byte surrogates and a standard four-byte sequence is invalid:
// emoji would not survive them. These go through UTF-16 instead. Invalid
// input (a broken UTF-8 sequence, an unpaired surrogate) becomes U+FFFD.
namespace eng {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local reference to a Java string holding `utf8`; null when the VM
// cannot make one (out of memory; the exception is cleared).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The text of a Java string; empty for null. The characters are released
// before it returns.
std::string javaStringText(JNIEnv* env, jstring string);

}  // namespace eng
