/*
 * Checks how a machine.toml becomes a Profile: what is refused and with which message, what each
 * key sets, and which defaults fill the gaps. The fixture builds a machine folder with a drive
 * folder inside it, writes the text of a test there and passes it to load_profile together with a
 * working directory. That directory matters, because the DOS current directory is derived from it
 * when the profile sets none. Refused profiles are rows of a table, checked for their position and
 * for parts of the message; accepted ones are compared field by field.
 */
#include "machine/profile/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace tarno::machine {
namespace {

namespace fs = std::filesystem;

// A machine folder: machine.toml beside the drive folder c/ (with c/TARNO).
class ProfileTest : public ::testing::Test {
protected:
    // The folder member is declared further down but already exists when this body runs, since
    // members are built before it. create_directories makes c and TARNO in one call.
    ProfileTest() { fs::create_directories(folder.path() / "c" / "TARNO"); }

    // Each call replaces the previous machine.toml, so a test that loads twice sees only its
    // latest text.
    fs::path write_profile(const std::string& text) const {
        folder.write("machine.toml", text);
        return folder.path() / "machine.toml";
    }
    // The working directory is a parameter because it decides the current directory when the text
    // sets none, and the drive when the text has no drives table.
    Profile load(const std::string& text, const fs::path& working_directory) const {
        return load_profile(write_profile(text), working_directory);
    }
    // Working in the root of drive C lets a text without current_directory load: the folder lies
    // on a mapped drive and becomes C:\.
    Profile load(const std::string& text) const { return load(text, c_drive()); }
    // Resolved to its canonical form, because the tests compare it with the drive folders of a
    // loaded profile. A symbolic link in the path of the temporary folder would otherwise make
    // equal folders look different.
    fs::path c_drive() const { return fs::canonical(folder.path() / "c"); }

    // GoogleTest builds a new fixture object for each test, so each one gets its own machine
    // folder.
    testing::TempFolder folder;
};

// Exactly two lines long. The line numbers expected in the table of bad profiles count on that.
constexpr const char* drive_c = "[drives]\nC = \"c\"\n";

std::string with_drive_c(const std::string& rest) {
    return drive_c + rest;
}

// Builds the deeply nested profiles, where one short piece of text is repeated 100000 times.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// The text with every regular expression character taken literally.
std::string escaped(const std::string& text) {
    // In the replacement, $& stands for the matched character, so each special character gets a
    // backslash before it: "a.b" becomes "a\.b". Without this a dot in the temporary path would
    // match any character and a bracket could break the expression.
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

// The message of the ProfileError that `load` throws; empty when it accepts.
template <typename Load>
std::string refusal(Load&& load) {
    // Only ProfileError counts as a refusal. Any other exception passes through and fails the
    // test, so a crash in the parser is not taken for a proper message.
    try {
        load();
    } catch (const ProfileError& error) {
        return error.what();
    }
    // A test that expects a refusal must treat the empty text as "accepted". Searching it for a
    // part of a message then fails as well.
    return "";
}

// One profile that must be refused. The name becomes part of the test's name unchanged, so it may
// hold only letters, digits and underscores and must be unique. Each of the message parts has to
// occur somewhere in the message; their order is not checked.
struct BadProfile {
    const char* name;
    std::string text;
    std::vector<std::string> message_parts;
};

// Lets GoogleTest report a case by its name and not by the bytes of the struct.
void PrintTo(const BadProfile& c, std::ostream* out) {
    *out << c.name;
}

// The parameter comes in through WithParamInterface because ProfileTest is already a GoogleTest
// fixture. TestWithParam would add a second Test base class and make the class ambiguous.
class BadProfileTest : public ProfileTest, public ::testing::WithParamInterface<BadProfile> {};

TEST_P(BadProfileTest, IsRefusedWithOneLineNamingFileAndKey) {
    const BadProfile& bad = GetParam();
    // Kept in a variable because the message must begin with exactly this path.
    const fs::path file = write_profile(bad.text);
    const std::string message = refusal([&] { load_profile(file, c_drive()); });
    // An assertion and not an expectation: if the profile was accepted there is no message, and
    // the checks below would only add noise.
    ASSERT_FALSE(message.empty()) << "accepted: " << bad.text;
    // FILE:LINE:COLUMN: as compilers write it, so editors can jump there.
    EXPECT_TRUE(
        std::regex_search(message, std::regex("^" + escaped(file.string()) + ":[0-9]+:[0-9]+: ")))
        << message;
    // A line break inside the message would spoil the one-line form that the position prefix
    // promises.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    for (const std::string& part : bad.message_parts)
        EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, BadProfileTest,
    ::testing::Values(
        BadProfile{"unparsable", with_drive_c("[bios\nmemory_kb = 640\n"), {":3:"}},
        BadProfile{
            "duplicate_key", with_drive_c("[bios]\nhard_disks = 1\nhard_disks = 2\n"), {":5:"}},
        // Where TOML looks for blanks, a character outside ASCII is refused too.
        BadProfile{
            "letter_after_value", with_drive_c("[bios]\nmemory_kb = 640 \xC3\xA9\n"), {":4:"}},
        BadProfile{"letter_as_key", with_drive_c("").insert(0, "\xEF\xBB\xB7 = 1\n"), {":1:1:"}},
        BadProfile{"unknown_table",
                   with_drive_c("[network]\nspeed = 10\n"),
                   {"network: unknown table (allowed: drives, dos, bios, ems, printer, restart)"}},
        BadProfile{
            "top_level_key", with_drive_c("").insert(0, "colour = 1\n"), {"colour: unknown table"}},
        BadProfile{
            "table_as_value", with_drive_c("").insert(0, "bios = 3\n"), {"bios: must be a table"}},
        BadProfile{"unknown_bios_key",
                   with_drive_c("[bios]\nspeed_mhz = 33\n"),
                   {"bios.speed_mhz: unknown key (allowed: memory_kb, floppy_drives"}},
        BadProfile{
            "unknown_ems_key", with_drive_c("[ems]\nframe = 53248\n"), {"ems.frame: unknown key"}},
        BadProfile{"floppies_as_text",
                   with_drive_c("[bios]\nfloppy_drives = \"two\"\n"),
                   {"bios.floppy_drives: must be an integer from 1 to 4"}},
        BadProfile{"no_floppy",
                   with_drive_c("[bios]\nfloppy_drives = 0\n"),
                   {"bios.floppy_drives: must be an integer from 1 to 4"}},
        BadProfile{"five_floppies",
                   with_drive_c("[bios]\nfloppy_drives = 5\n"),
                   {"bios.floppy_drives: must be an integer from 1 to 4"}},
        BadProfile{"memory_too_big",
                   with_drive_c("[bios]\nmemory_kb = 641\n"),
                   {"bios.memory_kb: must be an integer from 16 to 640"}},
        BadProfile{"memory_as_float",
                   with_drive_c("[bios]\nmemory_kb = 640.0\n"),
                   {"bios.memory_kb: must be an integer"}},
        BadProfile{"hard_disks",
                   with_drive_c("[bios]\nhard_disks = 256\n"),
                   {"bios.hard_disks: must be an integer from 0 to 255"}},
        BadProfile{"parallel_ports",
                   with_drive_c("[bios]\nparallel_ports = 4\n"),
                   {"bios.parallel_ports: must be an integer from 0 to 3"}},
        BadProfile{"serial_ports",
                   with_drive_c("[bios]\nserial_ports = -1\n"),
                   {"bios.serial_ports: must be an integer from 0 to 7"}},
        BadProfile{"game_port",
                   with_drive_c("[bios]\ngame_port = 1\n"),
                   {"bios.game_port: must be true or false"}},
        BadProfile{"video",
                   with_drive_c("[bios]\nvideo = \"vga\"\n"),
                   {"bios.video: must be \"color\" or \"monochrome\""}},
        BadProfile{"keyboard",
                   with_drive_c("[bios]\nkeyboard = \"Enhanced\"\n"),
                   {"bios.keyboard: must be \"enhanced\" or \"standard\""}},
        BadProfile{"dos_version_one_digit",
                   with_drive_c("[dos]\nversion = \"6.2\"\n"),
                   {"dos.version: must be a version such as \"6.22\""}},
        BadProfile{"dos_version_number",
                   with_drive_c("[dos]\nversion = 6.22\n"),
                   {"dos.version: must be a version"}},
        BadProfile{"ems_version",
                   with_drive_c("[ems]\nversion = \"4.00\"\n"),
                   {"ems.version: must be a version such as \"4.0\""}},
        BadProfile{"ems_status",
                   with_drive_c("[ems]\nstatus = 256\n"),
                   {"ems.status: must be an integer from 0 to 255"}},
        BadProfile{"ems_pages",
                   with_drive_c("[ems]\ntotal_pages = 65536\n"),
                   {"ems.total_pages: must be an integer from 0 to 65535"}},
        BadProfile{"empty_drives_table", "[drives]\n", {"drives: at least one drive"}},
        BadProfile{"two_letters",
                   "[drives]\nCD = \"c\"\n",
                   {"drives.CD: must be a drive letter from A to Z"}},
        BadProfile{"digit_letter",
                   "[drives]\n3 = \"c\"\n",
                   {"drives.3: must be a drive letter from A to Z"}},
        BadProfile{
            "mapped_twice", "[drives]\nC = \"c\"\nc = \"c\"\n", {"drive C: is mapped twice"}},
        BadProfile{"missing_folder",
                   "[drives]\nC = \"c\"\nD = \"nowhere\"\n",
                   {"drives.D: folder ", "nowhere does not exist"}},
        BadProfile{"drive_as_number",
                   "[drives]\nC = 3\n",
                   {"drives.C: must be a folder (a string) or a table with path"}},
        BadProfile{"drive_table_without_path",
                   "[drives.C]\nbytes_per_sector = 512\n",
                   {"drives.C.path: missing"}},
        BadProfile{"drive_table_unknown_key",
                   "[drives.C]\npath = \"c\"\nlabel = \"DOS\"\n",
                   {"drives.C.label: unknown key (allowed: path, bytes_per_sector"}},
        BadProfile{"drive_table_missing_folder",
                   "[drives.C]\npath = \"nowhere\"\n",
                   {"drives.C.path: folder ", "does not exist"}},
        BadProfile{"three_of_four",
                   "[drives.C]\npath = \"c\"\nbytes_per_sector = 512\nsectors_per_cluster = 8\n"
                   "total_clusters = 100\n",
                   {"drives.C: give all four of bytes_per_sector"}},
        BadProfile{"free_above_total",
                   "[drives.C]\npath = \"c\"\nbytes_per_sector = 512\nsectors_per_cluster = 8\n"
                   "total_clusters = 100\nfree_clusters = 101\n",
                   {"drives.C.free_clusters: must not exceed total_clusters"}},
        BadProfile{"invalid_sectors_per_cluster",
                   "[drives.C]\npath = \"c\"\nbytes_per_sector = 512\nsectors_per_cluster = 65535\n"
                   "total_clusters = 100\nfree_clusters = 1\n",
                   {"drives.C.sectors_per_cluster: must be an integer from 1 to 65534"}},
        BadProfile{"current_directory_relative",
                   with_drive_c("[dos]\ncurrent_directory = 'TARNO'\n"),
                   {"dos.current_directory: must be a full DOS path such as 'C:\\TARNO'"}},
        BadProfile{"current_directory_unmapped",
                   with_drive_c("[dos]\ncurrent_directory = 'D:\\'\n"),
                   {"dos.current_directory: D:\\ lies on no mapped drive"}},
        BadProfile{"current_directory_missing",
                   with_drive_c("[dos]\ncurrent_directory = 'C:\\NOPE'\n"),
                   {"dos.current_directory: folder C:\\NOPE does not exist"}},
        BadProfile{"current_directory_bad_name",
                   with_drive_c("[dos]\ncurrent_directory = 'C:\\LONG NAME.TEXT'\n"),
                   {"dos.current_directory: C:\\LONG NAME.TEXT is not a DOS path"}},
        BadProfile{"environment_not_list",
                   with_drive_c("[dos]\nenvironment = 'PATH=C:\\'\n"),
                   {"dos.environment: must be a list of \"NAME=value\" strings"}},
        BadProfile{"environment_entry",
                   with_drive_c("[dos]\nenvironment = ['PATH']\n"),
                   {"dos.environment: must be a list of \"NAME=value\" strings (not \"PATH\")"}},
        // DOS has code page 437: a character outside it is refused where it
        // stands, or at its string when it is written as an escape.
        BadProfile{"environment_beyond_code_page",
                   with_drive_c("[dos]\nenvironment = ['A=1', 'NAME=M\xE2\x82\xACller']\n"),
                   {":4:30: dos.environment: ", "U+20AC", "code page 437"}},
        BadProfile{"environment_escape_beyond_code_page",
                   with_drive_c("[dos]\nenvironment = [\"NAME=\\u20AC\"]\n"),
                   {":4:16: dos.environment: ", "U+20AC"}},
        BadProfile{"environment_control_picture",
                   with_drive_c("[dos]\nenvironment = [\"\"\"\nA=\xE2\x86\x92\"\"\"]\n"),
                   {":5:3: dos.environment: ", "U+2192"}},
        BadProfile{
            "tree", with_drive_c("[dos]\ntree = \"yes\"\n"), {"dos.tree: must be true or false"}},
        BadProfile{"printer_folder",
                   with_drive_c("[printer]\nfile = \"out/lpt1.txt\"\n"),
                   {"printer.file: folder ", "out does not exist"}},
        BadProfile{"printer_is_folder",
                   with_drive_c("[printer]\nfile = \"c\"\n"),
                   {"printer.file: ", "is a folder, not a file"}},
        BadProfile{"restart_string",
                   with_drive_c("[restart]\ncommand = \"sh show.sh\"\n"),
                   {"restart.command: must be a list of strings"}},
        BadProfile{"restart_number",
                   with_drive_c("[restart]\ncommand = [\"sleep\", 1]\n"),
                   {"restart.command: must be a list of strings"}},
        BadProfile{"restart_empty_program",
                   with_drive_c("[restart]\ncommand = [\"\"]\n"),
                   {"restart.command: the first string must name a program"}},
        BadProfile{"restart_program_with_nul",
                   with_drive_c("[restart]\ncommand = [\"sh\\u0000ignored\"]\n"),
                   {":4:12: restart.command: ", "NUL character"}},
        BadProfile{"restart_argument_with_nul",
                   with_drive_c("[restart]\ncommand = [\"sh\", 'x',\n  \"-c\\u0000rm\"]\n"),
                   {":5:3: restart.command: ", "NUL character"}},
        // The parser would descend once per level: past the stack, well
        // within the size a profile may have.
        BadProfile{"deep_table_header",
                   with_drive_c("[a" + repeated(".a", 100000) + "]\n"),
                   {":3:17: nests deeper than 8 levels"}},
        BadProfile{"deep_dotted_key",
                   with_drive_c("[dos]\n" + repeated("a.", 100000) + "a = 1\n"),
                   {":4:14: nests deeper than 8 levels"}},
        BadProfile{"deep_array",
                   with_drive_c("[dos]\nenvironment = " + repeated("[", 100000) + "\n"),
                   {":4:22: nests deeper than 8 levels"}},
        BadProfile{"deep_inline_table",
                   with_drive_c("x = " + repeated("{a = ", 100000) + "\n"),
                   {":3:40: nests deeper than 8 levels"}},
        BadProfile{"deep_array_over_lines",
                   with_drive_c("[dos]\nenvironment = [\n" + repeated("  [\n", 100000)),
                   {":11:3: nests deeper than 8 levels"}}),
    [](const ::testing::TestParamInfo<BadProfile>& tested) { return tested.param.name; });

// Brackets, dots and braces in strings and comments are no levels.
TEST_F(ProfileTest, BracketsInStringsAndCommentsDoNotNest) {
    // Twenty of each character, well over the limit of eight levels if even one kind were counted
    // by mistake.
    const std::string deep = std::string(20, '[') + std::string(20, '.') + std::string(20, '{');
    // Places the characters in a comment after a table header, a literal string, a comment between
    // list entries, a basic string and a multi-line string. In the basic string they follow an
    // escaped quote. A scan that took \" for the end of the string would count them as real
    // brackets.
    const fs::path file = write_profile(
        with_drive_c("[dos]  # " + deep + "\nenvironment = [\n  'A=" + deep + "',  # " + deep +
                     "\n  \"B=\\\"" + deep + "\",\n  \"\"\"C=\n" + deep + "\"\"\",\n]\n"));
    const Profile profile = load_profile(file, c_drive());
    // Asserted first, because the next line reads the second entry.
    ASSERT_EQ(profile.dos.environment.size(), 3u);
    // The escaped quote arrives as a plain one and the brackets after it are untouched.
    EXPECT_EQ(profile.dos.environment[1], "B=\"" + deep);
}

// A line-ending backslash in a multi-line string drops the blanks that follow,
// up to the next character, here one outside ASCII.
TEST_F(ProfileTest, AStringContinuedOnTheNextLineKeepsItsLetters) {
    // The é comes right after skipped blanks, a place where a character outside ASCII could be
    // mistaken for a stray one, as after a value. Here it is still part of the string and must be
    // kept.
    const Profile profile =
        load(with_drive_c("[restart]\ncommand = [\"\"\"caf\\\n   \xC3\xA9.sh\"\"\"]\n"));
    // The restart command stays in UTF-8, unlike the environment, which is converted to code page
    // 437.
    EXPECT_EQ(profile.restart_command, std::vector<std::string>{"caf\xC3\xA9.sh"});
}

// Environment strings reach DOS in code page 437, whichever way TOML spells
// the characters.
TEST_F(ProfileTest, TheEnvironmentIsInCodePage437) {
    const Profile profile =
        load(with_drive_c("[dos]\nenvironment = ['NAME=M\xC3\xBCller', \"S=Stra\\u00DFe \\u00BD\", "
                          "'BOX=\xE2\x95\x94\xE2\x95\x90', 'A=plain\tascii']\n"));
    // ü becomes 81, ß becomes E1, ½ becomes AB, and the box characters become C9 and CD. The
    // literal is split after \xE1 because the e that follows would be read as one more hex digit.
    EXPECT_EQ(profile.dos.environment,
              (std::vector<std::string>{"NAME=M\x81ller",
                                        "S=Stra\xE1"
                                        "e \xAB",
                                        "BOX=\xC9\xCD", "A=plain\tascii"}));
}

TEST_F(ProfileTest, MissingFileCannotBeRead) {
    const fs::path file = folder.path() / "absent.toml";
    // No line or column here, since there is no text to point into. The reason is the system's own
    // wording for a missing file.
    EXPECT_EQ(refusal([&] { load_profile(file, c_drive()); }),
              file.string() + ": cannot be read: No such file or directory");
}

TEST_F(ProfileTest, RelativeFileIsNamedAsGivenAndFoundFromTheWorkingDirectory) {
    // The current directory is set because the working directory used below is the machine folder
    // itself, which lies above drive C. The value 300 is the mistake the test wants reported:
    // "hard_disks = " takes 13 characters, so it stands at column 14.
    write_profile(with_drive_c("[dos]\ncurrent_directory = 'C:\\'\n[bios]\nhard_disks = 300\n"));
    // The relative name is looked up in the directory passed in, not in that of the test process,
    // yet the message repeats it without the folder in front.
    const std::string message = refusal([&] { load_profile("machine.toml", folder.path()); });
    EXPECT_TRUE(
        std::regex_search(message, std::regex(R"(^machine\.toml:[0-9]+:14: bios\.hard_disks: )")))
        << message;
}

// A table or key that is left out must not become zero or empty but take the built-in value. Some
// fields are compared with default_profile and others with fixed numbers, so a change to the
// defaults shows up here too.
TEST_F(ProfileTest, OnlyDrivesGivenTakesTheDefaultMachineForTheRest) {
    const Profile loaded = load(drive_c);
    const Profile builtin = default_profile(c_drive());
    // Asserted before indexing, since reading drives[0] of an empty list would be undefined.
    ASSERT_EQ(loaded.drives.size(), 1u);
    EXPECT_EQ(loaded.drives[0].letter, 'C');
    EXPECT_EQ(loaded.drives[0].folder, c_drive());
    // Without the four cluster values a drive has no free space figures of its own.
    EXPECT_FALSE(loaded.drives[0].free_space);
    EXPECT_EQ(loaded.dos.version, builtin.dos.version);
    EXPECT_EQ(loaded.dos.environment, builtin.dos.environment);
    EXPECT_TRUE(loaded.dos.tree);
    EXPECT_EQ(loaded.bios.memory_kb, 640);
    EXPECT_EQ(loaded.bios.floppy_drives, 2);
    EXPECT_EQ(loaded.bios.hard_disks, 1);
    EXPECT_EQ(loaded.bios.parallel_ports, 1);
    EXPECT_EQ(loaded.bios.serial_ports, 2);
    EXPECT_FALSE(loaded.bios.game_port);
    EXPECT_FALSE(loaded.bios.monochrome);
    EXPECT_TRUE(loaded.bios.enhanced_keyboard);
    // Expanded memory is absent unless the profile has an ems table.
    EXPECT_FALSE(loaded.ems);
    EXPECT_TRUE(loaded.restart_command.empty());
    // Relative to the profile's folder, not to the working directory.
    EXPECT_EQ(loaded.printer_file, folder.path() / "lpt1.txt");
    EXPECT_EQ(loaded.folder, folder.path());
}

TEST_F(ProfileTest, WithoutADrivesTableDriveCIsTheWorkingDirectory) {
    write_profile("[bios]\nfloppy_drives = 1\n");
    // The working directory is c/ while the profile lies one folder above it. The test can
    // therefore tell which of the two became drive C.
    const Profile loaded = load_profile(folder.path() / "machine.toml", c_drive());
    ASSERT_EQ(loaded.drives.size(), 1u);
    EXPECT_EQ(loaded.drives[0].letter, 'C');
    EXPECT_EQ(loaded.drives[0].folder, c_drive());
    EXPECT_EQ(loaded.dos.current_directory, "C:\\");
    EXPECT_EQ(loaded.bios.floppy_drives, 1);
}

TEST_F(ProfileTest, DefaultMachine) {
    // Here no file is read. The one folder serves as drive C, as the place of the printer file and
    // as the profile's folder.
    const Profile profile = default_profile(folder.path());
    ASSERT_EQ(profile.drives.size(), 1u);
    EXPECT_EQ(profile.drives[0].letter, 'C');
    EXPECT_EQ(profile.drives[0].folder, folder.path());
    EXPECT_EQ(profile.dos.current_directory, "C:\\");
    EXPECT_EQ(profile.dos.version, "6.22");
    // The order counts too, since the lists are compared element by element.
    EXPECT_EQ(profile.dos.environment,
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS;C:\\UTIL",
                                        "PROMPT=$p$g"}));
    EXPECT_EQ(profile.bios.hard_disks, 1);
    EXPECT_EQ(profile.bios.parallel_ports, 1);
    EXPECT_FALSE(profile.ems);
    EXPECT_EQ(profile.printer_file, folder.path() / "lpt1.txt");
    EXPECT_TRUE(profile.restart_command.empty());
    EXPECT_EQ(profile.folder, folder.path());
}

// The values are chosen to differ from the defaults, for example 512 KB for 640, four floppy
// drives for two and no hard disk for one. A key that was accepted but ignored would therefore be
// noticed.
TEST_F(ProfileTest, EveryKeyIsRead) {
    // A mapped folder must exist when the profile is loaded, so d is created first.
    fs::create_directories(folder.path() / "d");
    const Profile profile = load(
        "[drives]\nc = \"c\"\n[drives.D]\npath = \"d\"\nbytes_per_sector = 512\n"
        "sectors_per_cluster = 8\ntotal_clusters = 5202\nfree_clusters = 1459\n"
        "[dos]\nversion = \"3.30\"\ncurrent_directory = 'c:\\tarno'\n"
        "environment = ['COMSPEC=C:\\COMMAND.COM', 'A=1=2']\ntree = false\n"
        "[bios]\nmemory_kb = 512\nfloppy_drives = 4\nhard_disks = 0\nparallel_ports = 3\n"
        "serial_ports = 7\ngame_port = true\nvideo = \"monochrome\"\nkeyboard = \"standard\"\n"
        "[ems]\nversion = \"3.2\"\nstatus = 132\ntotal_pages = 100\nraw_page_paragraphs = 512\n"
        "[printer]\nfile = \"out.prn\"\n[restart]\ncommand = [\"echo\", \"; rm -rf x\"]\n");
    // The two drives are written in different forms: C as a plain string under a lower-case key, D
    // as a table with its own cluster values. The letter is stored in upper case either way.
    ASSERT_EQ(profile.drives.size(), 2u);
    EXPECT_EQ(profile.drives[0].letter, 'C');
    EXPECT_EQ(profile.drives[1].letter, 'D');
    EXPECT_EQ(profile.drives[1].folder, fs::canonical(folder.path() / "d"));
    // Asserted before the figures are read through it, because free_space may be unset.
    ASSERT_TRUE(profile.drives[1].free_space);
    EXPECT_EQ(profile.drives[1].free_space->bytes_per_sector, 512);
    EXPECT_EQ(profile.drives[1].free_space->sectors_per_cluster, 8);
    EXPECT_EQ(profile.drives[1].free_space->total_clusters, 5202);
    EXPECT_EQ(profile.drives[1].free_space->free_clusters, 1459);
    EXPECT_EQ(profile.dos.version, "3.30");
    // Kept as it was typed, in lower case, although the folder on disk is TARNO. The lookup
    // ignores case but does not rewrite the value.
    EXPECT_EQ(profile.dos.current_directory, "c:\\tarno");
    // Only the first equals sign separates name and value, so "A=1=2" is a valid entry and stays
    // whole.
    EXPECT_EQ(profile.dos.environment,
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "A=1=2"}));
    EXPECT_FALSE(profile.dos.tree);
    EXPECT_EQ(profile.bios.memory_kb, 512);
    EXPECT_EQ(profile.bios.floppy_drives, 4);
    EXPECT_EQ(profile.bios.hard_disks, 0);
    EXPECT_EQ(profile.bios.parallel_ports, 3);
    EXPECT_EQ(profile.bios.serial_ports, 7);
    EXPECT_TRUE(profile.bios.game_port);
    EXPECT_TRUE(profile.bios.monochrome);
    EXPECT_FALSE(profile.bios.enhanced_keyboard);
    ASSERT_TRUE(profile.ems);
    EXPECT_EQ(profile.ems->version, "3.2");
    EXPECT_EQ(profile.ems->status, 132);
    EXPECT_EQ(profile.ems->total_pages, 100);
    EXPECT_EQ(profile.ems->raw_page_paragraphs, 512);
    EXPECT_EQ(profile.printer_file, folder.path() / "out.prn");
    // Each string remains one argument. The semicolon and the spaces in the second neither split
    // it nor get removed.
    EXPECT_EQ(profile.restart_command, (std::vector<std::string>{"echo", "; rm -rf x"}));
}

// A working directory on the host and the DOS path that must be derived from it.
struct WorkingDirectoryCase {
    const char* name;
    std::string working_directory;  // below the machine folder
    std::string expected;           // the DOS current directory
};

// Reports a failing case by its name.
void PrintTo(const WorkingDirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

// Needs the machine folder of ProfileTest as well as a parameter, so it combines the two in the
// same way as BadProfileTest.
class WorkingDirectoryTest : public ProfileTest,
                             public ::testing::WithParamInterface<WorkingDirectoryCase> {};

TEST_P(WorkingDirectoryTest, GivesTheCurrentDirectoryWhenNoneIsSet) {
    // The working directory of two of the cases must exist on disk; the fixture itself creates
    // only TARNO.
    fs::create_directories(folder.path() / "c" / "TARNO" / "sub");
    // D is mapped to a folder inside C, so c/TARNO/sub can be reached as C:\TARNO\SUB and as
    // D:\SUB. The closer mapping has to win, and the name comes out in upper case.
    const Profile profile = load("[drives]\nC = \"c\"\nD = \"c/TARNO\"\n",
                                 folder.path() / GetParam().working_directory);
    EXPECT_EQ(profile.dos.current_directory, GetParam().expected);
}

// The dotted case goes up from TARNO and back into it. It must give the same answer as the direct
// path, so the path has to be resolved before it is matched with the drives.
INSTANTIATE_TEST_SUITE_P(
    Profiles, WorkingDirectoryTest,
    ::testing::Values(WorkingDirectoryCase{"drive_root", "c", "C:\\"},
                      // The deepest mapping that holds the folder names it.
                      WorkingDirectoryCase{"nested_drive", "c/TARNO/sub", "D:\\SUB"},
                      WorkingDirectoryCase{"nested_drive_root", "c/TARNO", "D:\\"},
                      WorkingDirectoryCase{"dotted_path", "c/TARNO/../TARNO/sub", "D:\\SUB"}),
    [](const ::testing::TestParamInfo<WorkingDirectoryCase>& tested) { return tested.param.name; });

// The machine folder is the parent of drive C, so no DOS path can name it. The first load must be
// refused for that reason, and the second, with the same working directory, shows that an explicit
// current_directory is enough.
TEST_F(ProfileTest, WorkingDirectoryOutsideEveryDriveNeedsACurrentDirectory) {
    EXPECT_NE(refusal([&] {
                  load(drive_c, folder.path());
              }).find("dos.current_directory: not set, and the working directory"),
              std::string::npos);
    EXPECT_EQ(load(with_drive_c("[dos]\ncurrent_directory = 'C:\\TARNO'\n"), folder.path())
                  .dos.current_directory,
              "C:\\TARNO");
}

TEST_F(ProfileTest, WorkingDirectoryWithALongNameIsNoDosPath) {
    // The folder exists and lies on drive C, so only its name can be the cause: it is longer than
    // eight characters and contains spaces, which does not fit the DOS 8.3 form.
    const fs::path long_name = folder.path() / "c" / "Long Folder Name";
    fs::create_directories(long_name);
    EXPECT_NE(refusal([&] { load(drive_c, long_name); }).find("is not a DOS path"),
              std::string::npos);
}

TEST(DemoProfile, Loads) {
    // Resolving the ".." gives the plain path that the folders of the loaded profile are compared
    // with.
    const fs::path demo = fs::canonical(fs::path(TARNO_TEST_DATA) / ".." / "demo");
    // The working directory is the folder above drive C, so this profile loads only because it
    // sets its own current directory.
    const Profile profile = load_profile(demo / "machine.toml", demo);
    ASSERT_EQ(profile.drives.size(), 1u);
    EXPECT_EQ(profile.drives[0].folder, demo / "c");
    EXPECT_EQ(profile.dos.current_directory, "C:\\TARNO");
    EXPECT_EQ(profile.dos.environment.back(), "TEMP=C:\\TEMP");
    EXPECT_TRUE(profile.bios.game_port);
    ASSERT_TRUE(profile.ems);
    EXPECT_EQ(profile.ems->total_pages, 2048);
    EXPECT_EQ(profile.printer_file, demo / "lpt1.txt");
    // Asserted first because the next line reads the second element.
    ASSERT_EQ(profile.restart_command.size(), 2u);
    // The script is named relative to the profile's folder, so the test would notice if it were
    // moved or renamed.
    EXPECT_TRUE(fs::exists(profile.folder / profile.restart_command[1]));
    // Goes beyond parsing: a machine is really constructed from the profile, which would fail on
    // values that load but do not work together.
    EXPECT_NO_THROW(testing::HeadlessRun{profile}) << "a whole machine builds over it";
}

TEST(ParseVersion, ReadsMajorAndMinor) {
    const auto dos = parse_version("6.22", 2, 2);
    // An unreadable version gives an empty result, which must not be dereferenced below.
    ASSERT_TRUE(dos);
    EXPECT_EQ(dos->major, 6);
    EXPECT_EQ(dos->minor, 22);
    // With 2, 2 the part before the point may have one digit or two. The next lines show that
    // three digits or none are refused.
    EXPECT_TRUE(parse_version("10.00", 2, 2));
    EXPECT_FALSE(parse_version("100.00", 2, 2));
    EXPECT_FALSE(parse_version(".22", 2, 2));
    // Both parts must be digits to the very end, and the point is required, so "6.2a" and "6"
    // fail.
    EXPECT_FALSE(parse_version("6.2a", 2, 2));
    EXPECT_FALSE(parse_version("6", 2, 2));
    EXPECT_TRUE(parse_version("4.0", 1, 1));
    // With 1, 1 a single digit on each side is right, and a further point with more digits is not
    // ignored but refused.
    EXPECT_FALSE(parse_version("4.0.1", 1, 1));
}

}  // namespace
}  // namespace tarno::machine
