package support;

import java.io.File;
import java.net.MalformedURLException;
import java.net.URL;
import java.net.URLClassLoader;

// Class loaders over one folder of classes, beside the system class path:
// the same class name can then stand for another class.
public final class IsolatedLoader {
    public static ClassLoader over(String folder) throws MalformedURLException {
        return new URLClassLoader(new URL[] {new File(folder).toURI().toURL()}, null);
    }
}
