#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "system/shell.h"
#include "test_helpers.h"

namespace {

using testing_helpers::EnvScope;
using testing_helpers::TempFolder;

TEST(SpecialFolders, TheDesktopComesFromTheUserDirsFileElseHome) {
    TempFolder home;
    EnvScope homeVar("HOME", home.path());
    EnvScope config("XDG_CONFIG_HOME", home.file("config"));
    sys::WshShell shell;
    EXPECT_EQ(shell.SpecialFolders("Desktop"), home.path() + "/Desktop");
    std::filesystem::create_directory(home.file("config"));
    home.write("config/user-dirs.dirs", "# written by xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    EXPECT_EQ(shell.SpecialFolders("desktop"), home.path() + "/桌面");
    EXPECT_EQ(shell.SpecialFolders("Programs"), "");
}

TEST(WshShortcut, SavesADesktopEntryWithTargetIconAndHotkey) {
    TempFolder dir;
    sys::WshShell shell;
    auto link = shell.CreateShortcut(dir.path() + "\\Desktop\\drillhall.lnk");
    link.IconLocation = "/opt/win\\System32\\ico.ico";
    link.TargetPath = "/opt/Program Files\\VQtrel\\drill$hall%.exe";
    link.Hotkey = "ALT+CTRL+C";
    ASSERT_EQ(link.savedFile(), dir.path() + "/Desktop/drillhall.desktop");
    ASSERT_TRUE(link.Save());
    std::string entry = dir.read("Desktop/drillhall.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/opt/Program Files/VQtrel/drill\\\\$hall%%.exe\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=/opt/win/System32/ico.ico\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nX-Hotkey=ALT+CTRL+C\n"), std::string::npos) << entry;
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("Desktop/drillhall.desktop").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
}

TEST(WshShortcut, SavingWhereNoFolderCanBeMadeFails) {
    TempFolder dir;
    dir.write("Desktop", "a file, not a folder");
    sys::WshShell shell;
    auto link = shell.CreateShortcut(dir.path() + "\\Desktop\\drillhall.lnk");
    EXPECT_FALSE(link.Save());
}

}  // namespace
