// The generator as a program: reproducible output, its resource names, and
// clear failures when its font, synthesiser or definitions are wrong.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A small but varied part of the set: tiles of two forms, interface
// pictures of several kinds, speech of both folders and voices, music.
const std::vector<std::string> kSubset = {"NewUI/NewUI/GameOZMJ/2/mingmah_2",
                                          "NewUI/NewUI/GameOZMJ/left/out_1",
                                          "NewUI/NewUI/GameOZMJ/top/hand_",
                                          "NewUI/NewUI/public/SmallGreen",
                                          "NewUI/NewUI/GameOZMJ/btn_peng",
                                          "NewUI/NewUI/GameOZMJ/effect/hu_1",
                                          "NewUI/NewUI/GameOZMJ/dice/",
                                          "raw/putonghua/g_5wan",
                                          "raw/orlenta/3.mp3",
                                          "raw/orlenta/peng",
                                          "raw/csmj.mp3",
                                          "raw/effect/"};

struct Result {
    // Stays -1 when the program could not be started or was ended by a signal, so neither can pass
    // for an exit code.
    int status = -1;
    std::string err;
};

class TempDir {
public:
    TempDir() {
        // mkdtemp writes the unique name over the six X characters, so it needs a modifiable
        // string that ends with them.
        std::string t = (fs::temp_directory_path() / "assetgen_test.XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        // The error_code overload reports a failed removal without throwing, as an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// Runs the generator with args; extraEnv entries ("NAME=value") replace the inherited ones.
Result runGenerator(const std::vector<std::string>& args, const fs::path& scratch,
                    const std::vector<std::string>& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        bool replaced = false;
        for (const std::string& x : extraEnv) {
            // The comparison includes the equals sign, so only the whole name matches. With
            // "PATH=/tmp/x" the first five characters "PATH=" are compared, and an inherited
            // "PATHEXT=" entry stays.
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0)
                replaced = true;
        }
        if (!replaced)
            env.push_back(entry);
    }
    // Inherited entries of the same name were left out above, so the child never sees two values
    // for one name.
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // These arrays hold pointers into the strings of env, program and argsCopy. Those must be
    // complete before their pointers are taken and must outlive the spawn, because a growing
    // vector moves its strings.
    std::vector<char*> envp, argv;
    for (std::string& e : env)
        envp.push_back(e.data());
    // A null pointer marks the end of the list, for envp here and for argv below.
    envp.push_back(nullptr);
    std::string program = ASSETGEN_PROGRAM;
    argv.push_back(program.data());
    // The spawn call takes non-const char pointers, so the arguments are copied into strings that
    // can supply them.
    std::vector<std::string> argsCopy = args;
    for (std::string& a : argsCopy)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::string errFile = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // O_TRUNC empties the file at each start, so two runs sharing a scratch folder do not mix
    // their messages.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    Result run;
    // posix_spawn returns 0 on success and an error number otherwise. It takes a path and does not
    // search PATH, so a test may replace PATH and still start the generator.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Waiting comes before reading the error file, as the messages are complete only once the
        // program has ended.
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    run.err = ss.str();
    return run;
}

// Each prefix gets an --only of its own, so the option is repeated and its choices add up.
std::vector<std::string> subsetArgs(const fs::path& out) {
    std::vector<std::string> args = {"--out", out.string()};
    for (const std::string& prefix : kSubset) {
        args.push_back("--only");
        args.push_back(prefix);
    }
    return args;
}

std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        // Keys are relative to root, so trees written to two different temporary folders can be
        // compared by name. Binary mode and the string stream keep the bytes as they are, zero
        // bytes included.
        files[fs::relative(entry.path(), root).string()] = ss.str();
    }
    return files;
}

// The second run starts from an empty home folder, as on a machine where no
// program has run before: what the tools find there must not change a byte.
TEST(AssetGenerator, TwoRunsGiveIdenticalBytes) {
    TempDir a, b, scratch, freshHome;
    Result first = runGenerator(subsetArgs(a.path), scratch.path);
    ASSERT_EQ(first.status, 0) << first.err;
    // Only HOME and the output folder differ from the first run, so a difference in the bytes must
    // come from those or from the generator itself.
    Result second = runGenerator(subsetArgs(b.path), scratch.path, {"HOME=" + freshHome.path.string()});
    ASSERT_EQ(second.status, 0) << second.err;
    std::map<std::string, std::string> one = readTree(a.path), two = readTree(b.path);
    // Two empty trees would be equal too, so a minimum count makes the comparison mean something.
    ASSERT_GE(one.size(), 30u);
    ASSERT_EQ(one.size(), two.size());
    for (const auto& [name, bytes] : one) {
        // With equal sizes, finding each name of one in two proves that the sets of names are the
        // same. It also stops two[name] from adding an empty entry.
        ASSERT_TRUE(two.count(name)) << name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing whole pictures and sound
        // files.
        EXPECT_TRUE(bytes == two[name]) << name << " differs between runs";
    }
}

TEST(AssetGenerator, WritesUnderTheResourceNamesOfTheAssetsFolder) {
    TempDir out, scratch;
    Result run = runGenerator(subsetArgs(out.path), scratch.path);
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> files = readTree(out.path);
    for (const char* expected :
         {"NewUI/NewUI/GameOZMJ/2/mingmah_25.png", "NewUI/NewUI/GameOZMJ/top/hand_00.png",
          "raw/putonghua/g_5wan.mp3", "raw/orlenta/3.mp3", "raw/csmj.mp3"}) {
        EXPECT_TRUE(files.count(expected)) << expected;
    }
    // What a run writes is what the repository ships.
    for (const auto& [name, bytes] : files) {
        // Only the name is checked against the assets folder, not the content.
        EXPECT_TRUE(fs::is_regular_file(fs::path(MAHJONG_SOURCE_DIR) / "assets" / name)) << name;
    }
}

TEST(AssetGenerator, ContactSheetShowsTheChosenPicturesOnOnePicture) {
    TempDir out, scratch;
    fs::path sheet = out.path / "sheet.png";
    Result run = runGenerator({"--contact-sheet", sheet.string(), "--only", "NewUI/NewUI/GameOZMJ/2/",
                               "--only", "NewUI/NewUI/public/BigYellow"},
                              scratch.path);
    ASSERT_EQ(run.status, 0) << run.err;
    SDL_Surface* s = IMG_Load(sheet.c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // 43 result-panel tiles of 84 points in rows of a 2400-point sheet, then the digits.
    EXPECT_EQ(s->w, 2400);
    // At most 28 tiles of 84 points fit in 2400, as 28 * 84 = 2352 and 29 * 84 = 2436. The 43
    // tiles therefore need at least two rows, and the sheet must be taller than those with the
    // digits below.
    EXPECT_GT(s->h, 2 * 122 + 52);
    SDL_FreeSurface(s);
    EXPECT_EQ(readTree(out.path).size(), 1u) << "the sheet is the only file written";
}

TEST(AssetGenerator, NamesTheMissingSynthesiser) {
    TempDir out, scratch, emptyBin;
    // An empty folder as the whole PATH means that no tool can be found by name, even on a machine
    // that has it installed.
    Result run = runGenerator({"--out", out.path.string(), "--only", "raw/putonghua/1tong"}, scratch.path,
                              {"PATH=" + emptyBin.path.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("espeak-ng not found"), std::string::npos) << run.err;
    // A failed run must not leave a file under the final name, where it could be taken for a
    // finished one.
    EXPECT_FALSE(fs::exists(out.path / "raw/putonghua/1tong.mp3"));
}

TEST(AssetGenerator, NamesTheMissingFont) {
    TempDir out, scratch, fonts;
    fs::path conf = fonts.path / "fonts.conf";
    // FONTCONFIG_FILE replaces the system configuration. This one lists no font folder, so no
    // installed font is found, and its cache stays in the temporary folder.
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << fonts.path.string()
                        << "</cachedir></fontconfig>\n";
    Result run = runGenerator({"--out", out.path.string(), "--only", "public/"}, scratch.path,
                              {"FONTCONFIG_FILE=" + conf.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("no CJK font"), std::string::npos) << run.err;
}

TEST(AssetGenerator, ReportsTheFileAndLineOfABadDefinition) {
    TempDir defs, out, scratch;
    // The definitions are copied first, so the bad line is appended to the copy and the source
    // tree stays as it is.
    fs::copy(MAHJONG_SOURCE_DIR "/tools/assetgen/defs", defs.path, fs::copy_options::recursive);
    std::ofstream(defs.path / "ui.txt", std::ios::app) << "button public/broken w=wide h=40 label=x\n";
    Result run = runGenerator({"--defs", defs.path.string(), "--out", out.path.string()}, scratch.path);
    // A bad definition exits with 1, while an unknown option exits with 2, as the help test
    // checks.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ui.txt:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("w=wide is not a number"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(out.path)) << "nothing is written when a definition is wrong";
}

TEST(AssetGenerator, HelpDescribesTheOptions) {
    TempDir scratch;
    Result run = runGenerator({"--help"}, scratch.path);
    EXPECT_EQ(run.status, 0);
    Result bad = runGenerator({"--colour"}, scratch.path);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("unknown option --colour"), std::string::npos) << bad.err;
}

}  // namespace
