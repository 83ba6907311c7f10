package local.mahjong.client;

import java.util.ArrayList;

// Test double of the application's Java helper class: every method the
// native bridge calls records its name and arguments. A string argument is
// recorded as its text followed by its code points in hexadecimal, counted
// here on the Java side, so that a test can tell what Java received without
// trusting the bridge's own conversion.
public final class Native {
    private static final ArrayList<String> calls = new ArrayList<>();
    private static String failing = "";
    // "录音🎤.wav": a path outside the BMP, made by Java.
    private static String recordPath = "\u5f55\u97f3\ud83c\udfa4.wav";

    public static void LoginWX(String appId, String appSecret) {
        record("LoginWX", appId, appSecret);
    }

    public static void ShareUrlWX(String url, String title, String description, int scene) {
        record("ShareUrlWX", url, title, description, scene);
    }

    public static void ShareImageWX(String path, int scene) {
        record("ShareImageWX", path, scene);
    }

    public static void showWebView(String url) {
        record("showWebView", url);
    }

    public static void startSoundRecord() {
        record("startSoundRecord");
    }

    public static String stopSoundRecord() {
        record("stopSoundRecord");
        return recordPath;
    }

    public static native void WxLoginGetAccessToken(String text);

    public static native void WxLoginGetFailToken(String text);

    // --- What the test drives ---------------------------------------------

    // The next call of `method` throws an IllegalStateException.
    public static void failNext(String method) {
        failing = method;
    }

    // What stopSoundRecord returns from now on (null allowed).
    public static void setRecordPath(String path) {
        recordPath = path;
    }

    // The calls recorded so far, one per line; forgets them.
    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static int callCount() {
        return calls.size();
    }

    // Answers an authorisation as the platform does, with texts made by Java:
    // "wxapp:秘密:c0de😀:authorization_code" and "用户取消😢".
    public static void answerLogin() {
        WxLoginGetAccessToken("wxapp:\u79d8\u5bc6:c0de\ud83d\ude00:authorization_code");
        WxLoginGetFailToken("\u7528\u6237\u53d6\u6d88\ud83d\ude22");
    }

    // The same answer from a thread of Java's own, as a WeChat SDK gives it.
    public static void answerLoginFromAnotherThread() throws InterruptedException {
        Thread platform = new Thread(Native::answerLogin, "platform");
        platform.start();
        platform.join();
    }

    private static void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) {
                line.append('|');
            }
            if (args[i] instanceof String) {
                String text = (String) args[i];
                StringBuilder points = new StringBuilder();
                text.codePoints().forEach(c -> points.append(points.length() == 0 ? "" : " ")
                        .append(Integer.toHexString(c).toUpperCase()));
                line.append(text).append('[').append(points).append(']');
            } else {
                line.append(args[i]);
            }
        }
        calls.add(line.append(')').toString());
        if (failing.equals(method)) {
            failing = "";
            throw new IllegalStateException(method + " failed on purpose");
        }
    }
}
