// cmd: the command interpreter stand-in the installer starts for each of its commands.
#include <string>
#include <vector>

#include "system/command.h"

int main(int argc, char** argv) {
    return sys::interpreterMain(std::vector<std::string>(argv + 1, argv + argc));
}
