#pragma once

// Where the application's Java side lives: the package of its helper class
// `Native`. This is the one place that names it; the JNI names of the
// native methods follow from it by the JNI naming rule ('.' becomes '_'),
// and a test checks that the two spellings below agree.
namespace eng {

// The package as Java writes it (also the Android application id).
inline constexpr char kNativePackage[] = "local.mahjong.client";
// The helper class as JNI looks it up.
inline constexpr char kNativeClassPath[] = "local/mahjong/client/Native";

// The native methods of `Native` that answer a WeChat authorisation, each
// with one String: the joined authorisation data, or the failure's text.
inline constexpr char kAccessTokenCallback[] = "WxLoginGetAccessToken";
inline constexpr char kFailTokenCallback[] = "WxLoginGetFailToken";

}  // namespace eng

// The exported C name of the native method `method` of `Native`.
#define ENG_NATIVE_METHOD(method) Java_local_mahjong_client_Native_##method
