package local.mahjong.client;

// A Java helper class that lacks most of the bridge's methods: LoginWX
// exists only with another signature, the rest not at all.
public final class Native {
    public static int loginCalls = 0;

    public static void LoginWX(String appId) {
        ++loginCalls;
    }
}
