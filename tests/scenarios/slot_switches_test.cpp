// The switches that look at slots and make them, run as the built program on
// a fixture machine: --save, a command after the SLOT, --check (on a folder
// and on an image), --diff beside diff -u, and --list --all and --json.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fat_images.h"
#include "support/headless_run.h"
#include "support/small_image_machine.h"
#include "support/switch_sets.h"
#include "support/tarno_process.h"

namespace tarno::testing {
namespace {

// Slot 1 Standard, 2 "Games " (with F8's trailing blank), 4 unnamed; the
// Standard pair in force.
class SlotSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.write("bootmenu.cfg", "Standard\r\n\"Games \"\r\n\r\n");
        c.write("syscfg.001", standard_config);
        c.write("sysexec.001", standard_autoexec);
        c.write("syscfg.002", games_config);
        c.write("sysexec.002", games_autoexec);
        c.write("CONFIG.SYS", standard_config);
        c.write("AUTOEXEC.BAT", standard_autoexec);
    }
    TarnoResult tarno(const std::vector<std::string>& arguments) { return run_tarno(c, arguments); }
    TempFolder c;
};

TEST_F(SlotSwitchesTest, SaveThenActivateGivesTheSameBytesBack) {
    ASSERT_EQ(tarno({"--activate", "games", "--no-restart"}).status, 0);
    // Changed by hand in the DOS session: a line more, its label kept.
    const std::string edited_config = games_config + "DEVICE=C:\\DOS\\ANSI.SYS\r\n";
    const std::string edited_autoexec = games_autoexec + "MOUSE\r\n";
    c.write("CONFIG.SYS", edited_config);
    c.write("AUTOEXEC.BAT", edited_autoexec);
    const TarnoResult saved = tarno({"--save", "Games"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out,
              "Saved c:\\config.sys and c:\\autoexec.bat as slot 2 (Games): syscfg.002 and "
              "sysexec.002; the previous ones are kept as oldcfg.002 and oldexec.002\n");
    EXPECT_EQ(c.read("oldcfg.002"), games_config);
    EXPECT_EQ(c.read("oldexec.002"), games_autoexec);
    EXPECT_EQ(c.read("bootmenu.cfg"), "Standard\r\n\"Games \"\r\n\r\n");  // not renamed
    ASSERT_EQ(tarno({"--activate", "1", "--no-restart"}).status, 0);
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);
    EXPECT_EQ(c.read("CONFIG.SYS"), edited_config);
    EXPECT_EQ(c.read("AUTOEXEC.BAT"), edited_autoexec);
    for (const char* draft : {"savecfg.tmp", "saveexec.tmp", "savemenu.tmp"})
        EXPECT_FALSE(c.exists(draft)) << draft;
}

// A pair without label lines gets them on top; a slot's label line is
// replaced by the new slot's; an unnamed slot needs --name, which goes to the
// menu file as F3 writes names.
TEST_F(SlotSwitchesTest, SaveLabelsTheSetsAndNamesTheSlot) {
    c.write("CONFIG.SYS", "FILES=30\r\n");
    const TarnoResult unnamed = tarno({"--save", "4"});
    EXPECT_EQ(unnamed.status, 2);
    EXPECT_EQ(unnamed.err.substr(0, unnamed.err.find('\n')),
              "tarno: slot 4 has no name: give it one with --name NAME");
    EXPECT_FALSE(c.exists("syscfg.004"));
    const TarnoResult saved = tarno({"--save", "4", "--name", " Düsseldorf "});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.out,
              "Saved c:\\config.sys and c:\\autoexec.bat as slot 4 (Düsseldorf): syscfg.004 and "
              "sysexec.004\n");
    EXPECT_EQ(c.read("syscfg.004"), "*      D\x81sseldorf\r\nFILES=30\r\n");
    EXPECT_EQ(c.read("sysexec.004"), ":      D\x81sseldorf\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(c.read("bootmenu.cfg"), "Standard\r\n\"Games \"\r\n\r\nD\x81sseldorf\r\n");
    EXPECT_EQ(tarno({"--list"}).out, "1\tStandard\n2\tGames\n4\tDüsseldorf\n");
    // Renaming slot 1: its label lines become the new name's, and the names of
    // the other slots stay in their places.
    const TarnoResult renamed = tarno({"--save", "1", "--name=Work"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(c.read("syscfg.001"), "*      Work\r\nFILES=30\r\n");
    EXPECT_EQ(c.read("sysexec.001"), ":      Work\r\nPATH C:\\DOS\r\n");
    EXPECT_EQ(c.read("oldcfg.001"), standard_config);
    EXPECT_EQ(tarno({"--list"}).out, "1\tWork\n2\tGames\n4\tDüsseldorf\n");
}

// The command after the SLOT runs in place of the profile's restart command,
// in the folder it was typed in, with its own options.
TEST_F(SlotSwitchesTest, ACommandPerCall) {
    c.write("machine.toml",
            "[drives]\nC = \".\"\n[dos]\ncurrent_directory = 'C:\\'\n"
            "[restart]\ncommand = ['sh', '-c', 'echo profile > ran.txt']\n");
    const TarnoResult once = tarno({"--machine", "machine.toml", "--once", "Games", "--", "sh",
                                    "-c", "cat CONFIG.SYS > seen.txt; exit 6"});
    EXPECT_EQ(once.status, 6) << once.err;
    EXPECT_EQ(c.read("seen.txt"), games_config);
    EXPECT_EQ(c.read("CONFIG.SYS"), standard_config);
    EXPECT_FALSE(c.exists("ran.txt"));
    // Without the profile's command, and without "--".
    const TarnoResult activated = tarno({"--activate", "2", "sh", "-c", "exit 7", "--no-restart"});
    EXPECT_EQ(activated.status, 7) << activated.err;
    EXPECT_EQ(c.read("CONFIG.SYS"), games_config);
}

// The lines of a slot's sets that name files, some there and some missing,
// on a drive of either kind; `put` makes a file of the drive.
struct CheckFixture {
    static constexpr const char* config =
        "*      Check\r\n"
        "FILES=30\r\n"
        "DEVICE=C:\\DOS\\HIMEM.SYS\r\n"
        "device=\\dos\\emm386.exe noems\r\n"
        "DEVICEHIGH /L:1,12048 =C:\\DOS\\ANSI.SYS\r\n"
        "INSTALL=C:\\DOS\\SHARE.EXE\r\n"
        "SHELL=C:\\COMMAND.COM /E:512 /P\r\n";
    static constexpr const char* autoexec =
        ":      Check\r\n"
        "@ECHO OFF\r\n"
        "PATH C:\\DOS;C:\\NONE\r\n"
        "LH /L:1 MOUSE\r\n"
        "doskey\r\n"
        "CALL SETUP\r\n"
        "CD \\GAMES\r\n"
        "START.BAT\r\n"
        "C:\\UTIL\\NC.EXE\r\n"
        "D:\r\n";
    // Found: HIMEM.SYS, SHARE.EXE, COMMAND.COM, MOUSE.COM, SETUP.BAT, START.BAT
    // in \GAMES; missing: EMM386.EXE, ANSI.SYS, C:\NONE, DOSKEY, NC.EXE, drive D:.
    static constexpr const char* findings =
        "syscfg.005:4: device=\\dos\\emm386.exe noems: not found\n"
        "syscfg.005:5: DEVICEHIGH /L:1,12048 =C:\\DOS\\ANSI.SYS: not found\n"
        "sysexec.005:3: PATH C:\\DOS;C:\\NONE: C:\\NONE: not found\n"
        "sysexec.005:5: doskey: not found\n"
        "sysexec.005:9: C:\\UTIL\\NC.EXE: not found\n"
        "sysexec.005:10: D:: not found\n";
    static std::vector<std::string> present() {
        return {"DOS/HIMEM.SYS", "DOS/SHARE.EXE", "COMMAND.COM",
                "DOS/MOUSE.COM", "SETUP.BAT",     "GAMES/START.BAT"};
    }
};

TEST_F(SlotSwitchesTest, CheckOnAFolder) {
    c.write("bootmenu.cfg", "Standard\r\nGames\r\n\r\n\r\nCheck\r\n");
    c.write("syscfg.005", CheckFixture::config);
    c.write("sysexec.005", CheckFixture::autoexec);
    for (const char* directory : {"DOS", "GAMES", "UTIL"})
        std::filesystem::create_directory(c.path() / directory);
    for (const std::string& file : CheckFixture::present()) c.write(file, "");
    const TarnoResult checked = tarno({"--check", "Check"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, CheckFixture::findings);
    EXPECT_EQ(checked.err, "");
    // Made complete, the check is clean and says nothing.
    for (const char* file : {"DOS/EMM386.EXE", "DOS/ANSI.SYS", "DOS/DOSKEY.COM", "UTIL/NC.EXE"})
        c.write(file, "");
    std::filesystem::create_directory(c.path() / "NONE");
    c.write("sysexec.005", std::string(CheckFixture::autoexec)
                               .substr(0, std::string(CheckFixture::autoexec).rfind("D:")));
    const TarnoResult clean = tarno({"--check", "5"});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "");
}

TEST_F(SlotSwitchesTest, ActivateWithCheckSwitchesOnlyWhenClean) {
    c.write("sysexec.002", games_autoexec + "GAMEMENU\r\n");
    const TarnoResult refused = tarno({"--activate", "Games", "--check", "--no-restart"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out,
              "sysexec.002:2: PATH C:\\GAMES: C:\\GAMES: not found\n"
              "sysexec.002:3: GAMEMENU: not found\n");
    EXPECT_EQ(c.read("CONFIG.SYS"), standard_config);
    EXPECT_FALSE(c.exists("config.prv"));
    std::filesystem::create_directory(c.path() / "GAMES");
    c.write("GAMES/GAMEMENU.EXE", "");
    const TarnoResult switched = tarno({"--check", "--activate", "Games", "--no-restart"});
    EXPECT_EQ(switched.status, 0) << switched.out;
    EXPECT_EQ(c.read("CONFIG.SYS"), games_config);
    // A missing set file is a finding too.
    const TarnoResult missing = tarno({"--check", "4"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "syscfg.004: not found\nsysexec.004: not found\n");
}

TEST(SlotCheckOnAnImage, FindsWhatTheFolderCheckFinds) {
    FatImage image;
    FatImage::make(image, "-F 12", 1440);
    image.put("::/BOOTMENU.CFG", "A\r\nB\r\nC\r\nD\r\nCheck\r\n");
    image.put("::/SYSCFG.005", CheckFixture::config);
    image.put("::/SYSEXEC.005", CheckFixture::autoexec);
    for (const char* directory : {"::/DOS", "::/GAMES", "::/UTIL"}) image.make_directory(directory);
    for (const std::string& file : CheckFixture::present()) image.put("::/" + file, "");
    image.folder.write("machine.toml", image_machine_profile);
    const auto before = file_bytes(image.path);
    const TarnoResult checked =
        run_tarno(image.folder, {"--machine", "machine.toml", "--check", "check"});
    EXPECT_EQ(checked.status, 1) << checked.err;
    EXPECT_EQ(checked.out, CheckFixture::findings);
    EXPECT_EQ(file_bytes(image.path), before);  // a check writes nothing
}

using SlotSaveOnAnImage = SmallImageMachine;

// On an image, the sets and the menu file change as on a folder, the previous
// sets are kept, and fsck.fat finds the image clean. In force: the Games
// pair, its CONFIG.SYS edited.
TEST_F(SlotSaveOnAnImage, SaveThenActivateGivesTheSameBytesBack) {
    const std::string edited = games_config + "BUFFERS=30\r\n";
    image.put("::/CONFIG.SYS", edited);
    image.put("::/AUTOEXEC.BAT", games_autoexec);
    const TarnoResult saved = tarno({"--save", "2", "--name", "Games 2"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(image.fsck_report(), "");
    EXPECT_EQ(image.type("::/SYSCFG.002").output, "*      Games 2\r\nFILES=40\r\nBUFFERS=30\r\n");
    EXPECT_EQ(image.type("::/OLDCFG.002").output, games_config);
    EXPECT_EQ(image.type("::/BOOTMENU.CFG").output, "Standard\r\nGames 2\r\n");
    EXPECT_NE(image.type("::/SAVECFG.TMP").status, 0);
    ASSERT_EQ(tarno({"--activate", "1", "--no-restart"}).status, 0);
    ASSERT_EQ(tarno({"--activate", "games 2", "--no-restart"}).status, 0);
    EXPECT_EQ(image.type("::/CONFIG.SYS").output, "*      Games 2\r\nFILES=40\r\nBUFFERS=30\r\n");
    EXPECT_EQ(image.type("::/AUTOEXEC.BAT").output, ":      Games 2\r\nPATH C:\\GAMES\r\n");
    EXPECT_EQ(image.fsck_report(), "");
}

// Each pair of set files as diff -u prints it, one after the other.
TEST_F(SlotSwitchesTest, DiffAsDiffUPrintsIt) {
    c.write("sysexec.002", ":      Games\r\nPATH C:\\GAMES\r\nMOUSE\r\n");
    const TarnoResult diffed = tarno({"--diff", "1", "Games"});
    EXPECT_EQ(diffed.status, 1);
    const CommandResult config = run_command("cd " + shell_quoted(c.path()) +
                                             " && diff -u --label syscfg.001 --label syscfg.002 "
                                             "syscfg.001 syscfg.002");
    const CommandResult autoexec = run_command("cd " + shell_quoted(c.path()) +
                                               " && diff -u --label sysexec.001 --label "
                                               "sysexec.002 sysexec.001 sysexec.002");
    EXPECT_EQ(diffed.out, config.output + autoexec.output);
    EXPECT_NE(diffed.out, "");
    const TarnoResult same = tarno({"--diff", "2", "2"});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    const TarnoResult missing = tarno({"--diff", "1", "4"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "tarno: File not found: syscfg.004\n");
}

TEST_F(SlotSwitchesTest, ListAllAndJson) {
    ASSERT_EQ(tarno({"--activate", "2", "--no-restart"}).status, 0);  // Standard kept
    const TarnoResult all = tarno({"--list", "--all"});
    EXPECT_EQ(all.status, 0);
    std::string expected = "1\tStandard\tyes\tno\tyes\n2\tGames\tyes\tyes\tno\n";
    for (int slot = 3; slot <= 20; ++slot) expected += std::to_string(slot) + "\t\tno\tno\tno\n";
    EXPECT_EQ(all.out, expected);

    c.write("bootmenu.cfg", "Standard\r\n\"Games \"\r\n\r\nCaf\x82\r\n");
    const TarnoResult listed = tarno({"--list", "--json"});
    ASSERT_EQ(listed.status, 0);
    const nlohmann::json document = nlohmann::json::parse(listed.out);
    ASSERT_EQ(document["slots"].size(), 3u);
    EXPECT_EQ(document["slots"][1], nlohmann::json({{"number", 2},
                                                    {"name", "Games"},
                                                    {"sets", true},
                                                    {"current", true},
                                                    {"kept", false}}));
    EXPECT_EQ(document["slots"][2]["name"], "Café");  // UTF-8 whatever the locale
    EXPECT_EQ(document["slots"][2]["sets"], false);
    EXPECT_EQ(nlohmann::json::parse(tarno({"--list", "--all", "--json"}).out)["slots"].size(), 20u);

    const TarnoResult current = tarno({"--current", "--json"});
    EXPECT_EQ(current.status, 0);
    const nlohmann::json in_force = nlohmann::json::parse(current.out);
    ASSERT_EQ(in_force["slots"].size(), 1u);
    EXPECT_EQ(in_force["slots"][0]["number"], 2);
    c.write("CONFIG.SYS", "changed\r\n");
    const TarnoResult none = tarno({"--current", "--json"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(nlohmann::json::parse(none.out), nlohmann::json::parse(R"({"slots": []})"));
}

// Files written on Linux: the listing stays what scripts read, and standard
// error names each file and how to put it right.
TEST_F(SlotSwitchesTest, ListWarnsOfLinuxTextFiles) {
    c.write("bootmenu.cfg", "Standard\nD\xc3\xbcsseldorf\n");
    c.write("sysexec.002", ":      Games\r\nREM \xc3\xa9t\xc3\xa9\r\n");
    const TarnoResult listed = tarno({"--list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "1\tStandardD\u251c\u255dsseldorf\n");
    EXPECT_EQ(
        listed.err,
        "tarno: warning: bootmenu.cfg: its lines end in LF alone, so DOS reads them as one "
        "(\"OneTwoThree\"); write it with CR LF line ends, as unix2dos does\n"
        "tarno: warning: bootmenu.cfg: it is UTF-8, not code page 437 (\"D\u00fcsseldorf\" "
        "shows as \"D\u251c\u255dsseldorf\" and matches nothing typed); convert it, as iconv "
        "-f UTF-8 -t CP437 does\n"
        "tarno: warning: sysexec.002: it is UTF-8, not code page 437 (\"\u00e9t\u00e9\" shows "
        "as \"\u251c\u2310t\u251c\u2310\" and matches nothing typed); convert it, as iconv -f "
        "UTF-8 -t CP437 does\n");
}

}  // namespace
}  // namespace tarno::testing
