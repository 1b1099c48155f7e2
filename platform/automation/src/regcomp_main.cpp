// regcomp [/u] [/s] <library>: loads a component library and runs its register (or, with /u,
// unregister) entry point. /s keeps it silent; the exit code tells the result either way.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "automation/component.h"

int main(int argc, char** argv) {
    bool unregister = false, silent = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "/u") || !std::strcmp(argv[i], "-u"))
            unregister = true;
        else if (!std::strcmp(argv[i], "/s") || !std::strcmp(argv[i], "-s"))
            silent = true;
        else
            library = argv[i];
    }
    if (library.empty()) {
        std::fprintf(stderr, "用法: regcomp [/u] [/s] 组件库文件\n");
        return 2;
    }
    if (library.find('/') == std::string::npos) library = "./" + library;
    void* lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        if (!silent) std::fprintf(stderr, "无法加载 %s: %s\n", library.c_str(), ::dlerror());
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<ole::RegisterServerFn>(::dlsym(lib, entry));
    if (!fn) {
        if (!silent) std::fprintf(stderr, "%s 中找不到入口点 %s\n", library.c_str(), entry);
        return 4;
    }
    int32_t hr = fn();
    if (hr != ole::kOk) {
        if (!silent)
            std::fprintf(stderr, "%s 中的 %s 失败, 返回 0x%08x\n", library.c_str(), entry, static_cast<unsigned>(hr));
        return 5;
    }
    if (!silent) std::printf("%s 中的 %s 成功。\n", library.c_str(), entry);
    return 0;
}
