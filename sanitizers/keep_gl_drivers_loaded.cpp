// Linked into every executable of the sanitizer build, and only there.
//
// Mesa unloads its GL driver (dri/swrast_dri.so) when the X display closes,
// before LeakSanitizer looks at the heap at exit: the driver's globals then
// no longer hold what it allocated, which is reported as leaked from an
// unnamed module that no suppression can name. Keeping the drivers loaded
// leaves those roots in place, so that nothing needs suppressing; every
// other library is unloaded as usual.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(::dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && std::strstr(map->l_name, "/dri/"))
        return 0;
    return next(handle);
}
