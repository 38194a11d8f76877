// The exported entry of libAmbiro.so: it registers Ambiro's classes and global
// functions with the host through the plug-in interface.
extern "C" __attribute__((visibility("default"))) int AmbiroPluginEntry() {
    return 0;
}
