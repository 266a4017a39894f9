// SPDX-License-Identifier: MIT
// The terminal front-end's pixel pictures in real terminals on a virtual X
// display (Xvfb): kitty graphics in Debian's kitty (on software OpenGL) and
// sixel in xterm as a VT340. The half adder's schematic is shown in the
// terminal, the terminal's window read back with xwd, and its picture
// compared with the headless screenshot of the same keys, scaled to the
// area the picture takes. tools/install-deps installs the terminals.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "terminal/sixel.h"
#include "tests/support/files.h"
#include "tests/support/xwd.h"

namespace {

const std::string Korvane = KORVANE_BINARY;

// The half adder made by the New dialogue and saved as HA.KVN; then, with
// the file named on the command line, the keys that show its schematic
// with the XOR at (250, 150) and the AND at (250, 250).
const char MakeHalfAdder[] = "n2\n2\n2\n5\n2\n0\n1\n0\n2\n1\n2\n0\n1\n0\n2\n1\n2\ni11efsHA\nqy";
const char* const SchematicAnswers[] = {"250", "150", "250", "250"};

bool Have(const char* tool) {
    std::string out;
    return RunCommand(std::string("command -v ") + tool + " >/dev/null 2>&1", &out) == 0;
}

// Which pixels are lit (any channel above a quarter), row by row.
struct LitMask {
    int w = 0;
    int h = 0;
    std::vector<uint8_t> lit;
    bool At(int x, int y) const { return lit[static_cast<size_t>(y) * w + x] != 0; }
};

LitMask MaskOf(int w, int h, const std::vector<uint32_t>& rgb) {
    LitMask mask{w, h, std::vector<uint8_t>(rgb.size())};
    for (size_t i = 0; i < rgb.size(); ++i)
        mask.lit[i] = (rgb[i] >> 16 & 0xFF) > 64 || (rgb[i] >> 8 & 0xFF) > 64 || (rgb[i] & 0xFF) > 64;
    return mask;
}

// The headless screenshot, as a mask; empty when it cannot be read.
LitMask ReadPngMask(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return {};
    std::vector<uint32_t> rgb(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<uint32_t>(bytes[3 * i]) << 16 | static_cast<uint32_t>(bytes[3 * i + 1]) << 8 | bytes[3 * i + 2];
    return MaskOf(static_cast<int>(image.width), static_cast<int>(image.height), rgb);
}

// The box [x0, y0, x1, y1) around the lit pixels; false when none is lit.
bool LitBox(const LitMask& mask, int box[4]) {
    box[0] = mask.w, box[1] = mask.h, box[2] = 0, box[3] = 0;
    for (int y = 0; y < mask.h; ++y)
        for (int x = 0; x < mask.w; ++x)
            if (mask.At(x, y)) {
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
            }
    return box[2] > box[0];
}

// Whether any pixel of [x0, x1) x [y0, y1) is lit.
bool AnyLit(const LitMask& mask, int x0, int y0, int x1, int y1) {
    for (int y = std::max(0, y0); y < std::min(mask.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(mask.w, x1); ++x)
            if (mask.At(x, y)) return true;
    return false;
}

// How the terminal's picture compares with the headless one.
struct Likeness {
    bool lit = false;        // the terminal shows anything at all
    double scale_x = 0;      // of the terminal's lit box to the headless one
    double scale_y = 0;
    double precision = 0;    // of the terminal's inked blocks, the share the headless picture inks too
    double recall = 0;       // of the headless inked blocks, the share the terminal inks too
};

// Lays both lit boxes over each other, cuts them into the same 64 x 32
// blocks, and counts the blocks each inks. A black picture has no box; a
// wrong one inks other blocks.
Likeness Compare(const LitMask& headless, const LitMask& shot) {
    Likeness likeness;
    int a[4], b[4];
    if (!LitBox(headless, a) || !LitBox(shot, b)) return likeness;
    likeness.lit = true;
    likeness.scale_x = static_cast<double>(b[2] - b[0]) / (a[2] - a[0]);
    likeness.scale_y = static_cast<double>(b[3] - b[1]) / (a[3] - a[1]);
    constexpr int Across = 64, Down = 32;
    int both = 0, only_headless = 0, only_shot = 0;
    for (int j = 0; j < Down; ++j)
        for (int i = 0; i < Across; ++i) {
            auto edge = [](const int* box, int k, int n, int axis) { return box[axis] + (box[axis + 2] - box[axis]) * k / n; };
            const bool in_headless = AnyLit(headless, edge(a, i, Across, 0), edge(a, j, Down, 1), edge(a, i + 1, Across, 0), edge(a, j + 1, Down, 1));
            const bool in_shot = AnyLit(shot, edge(b, i, Across, 0), edge(b, j, Down, 1), edge(b, i + 1, Across, 0), edge(b, j + 1, Down, 1));
            both += in_headless && in_shot;
            only_headless += in_headless && !in_shot;
            only_shot += in_shot && !in_headless;
        }
    likeness.precision = both + only_shot ? static_cast<double>(both) / (both + only_shot) : 0;
    likeness.recall = both + only_headless ? static_cast<double>(both) / (both + only_headless) : 0;
    return likeness;
}

// A private Xvfb display with one terminal on it running Korvane in a
// scratch folder. Everything started goes away with the object.
class TerminalOnADisplay {
public:
    TerminalOnADisplay() {
        std::string out;
        RunCommand("Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>" + dir_.File("display") + " >" +
                       dir_.File("xvfb.log") + " 2>&1 & echo $! >" + dir_.File("xvfb.pid"),
                   &out);
        for (int i = 0; i < 100 && display_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string number = ReadFile(dir_.File("display"));
            while (!number.empty() && number.back() == '\n') number.pop_back();
            if (!number.empty()) display_ = ":" + number;
        }
        for (int i = 0; i < 100 && !display_.empty() && Run("xdotool getdisplaygeometry") != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~TerminalOnADisplay() {
        std::string out;
        if (!terminal_pid_.empty()) RunCommand("kill " + terminal_pid_ + " 2>/dev/null", &out);
        for (int i = 0; i < 100 && !terminal_pid_.empty() && RunCommand("kill -0 " + terminal_pid_ + " 2>/dev/null", &out) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunCommand("kill $(cat " + dir_.File("xvfb.pid") + ") 2>/dev/null", &out);
    }
    bool ready() const { return !display_.empty(); }
    const TempDir& dir() const { return dir_; }

    // A command on this display, its home and state in the scratch folder.
    int Run(const std::string& command, std::string* out = nullptr) const {
        std::string ignored;
        return RunCommand("env -u WAYLAND_DISPLAY -u TMUX -u STY -u SDL_VIDEODRIVER HOME=" + dir_.path() +
                              " XDG_CONFIG_HOME=" + dir_.File("config") + " XDG_CACHE_HOME=" + dir_.File("cache") +
                              " XDG_STATE_HOME=" + dir_.File("state") + " XDG_RUNTIME_DIR=" + dir_.path() +
                              " DISPLAY=" + display_ + " " + command,
                          out ? out : &ignored);
    }
    // Starts the terminal (its command line up to the command it runs, its
    // window titled `title`) running korvane on HA.KVN with `options`, and
    // waits for its window; false when none came.
    bool Start(const std::string& terminal, const std::string& title, const std::string& options = "") {
        std::string out;
        Run(terminal + " sh -c 'cd " + dir_.path() + " && exec " + Korvane + " --display terminal " + options +
                " HA.KVN' >" +
                dir_.File("terminal.log") + " 2>&1 & echo $!",
            &out);
        terminal_pid_ = out.substr(0, out.find('\n'));
        for (int i = 0; i < 300 && window_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (Run("xdotool search --onlyvisible --name '^" + title + "$'", &out) == 0) window_ = out.substr(0, out.find('\n'));
        }
        return !window_.empty() && Run("xdotool windowmove " + window_ + " 0 0 windowfocus --sync " + window_) == 0;
    }
    // Types a line and Enter into the focused terminal.
    void TypeLine(const std::string& text) const {
        Run("xdotool type --delay 20 '" + text + "'");
        Run("xdotool key Return");
    }
    void Type(const std::string& text) const { Run("xdotool type --delay 20 '" + text + "'"); }
    LitMask Shot() const {
        XShot shot;
        Run("xwd -silent -id " + window_ + " >" + dir_.File("shot.xwd"));
        if (!ParseXwd(ReadFile(dir_.File("shot.xwd")), &shot)) return {};
        return MaskOf(shot.w, shot.h, shot.pixels);
    }
    // The window's size in pixels.
    void Size(int* w, int* h) const {
        std::string out;
        Run("xdotool getwindowgeometry --shell " + window_, &out);
        *w = std::atoi(out.substr(out.find("WIDTH=") + 6).c_str());
        *h = std::atoi(out.substr(out.find("HEIGHT=") + 7).c_str());
    }
    std::string Log() const { return ReadFile(dir_.File("terminal.log")); }

private:
    TempDir dir_;
    std::string display_;
    std::string terminal_pid_;
    std::string window_;
};

// Makes HA.KVN in the display's folder and the headless screenshot of its
// schematic; the screenshot's mask.
LitMask HeadlessSchematic(const TerminalOnADisplay& display) {
    const TempDir& dir = display.dir();
    WriteFile(dir.File("make.keys"), MakeHalfAdder);
    std::string keys = "s";
    for (const char* answer : SchematicAnswers) keys += std::string(answer) + "\n";
    WriteFile(dir.File("show.keys"), keys + "{screenshot headless.png}");
    std::string out;
    RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys make.keys && " + Korvane +
                   " --display headless --keys show.keys HA.KVN 2>/dev/null",
               &out);
    return ReadPngMask(dir.File("headless.png"));
}

// Shows the schematic in the started terminal and waits until its picture
// is like the headless one at the scale wanted (or 30 s pass: a terminal
// drawing on software OpenGL on a busy machine is slow); the last
// comparison.
Likeness ShowSchematic(const TerminalOnADisplay& display, const LitMask& headless, double scale) {
    // The program waits for its first command once the terminal shows the
    // text screen: the menu bar across it and nothing more than a few lines
    // below it but the cursor (past the title, which keeps keys typed during
    // it for the menu bar), twice in a row.
    const auto started = std::chrono::steady_clock::now();
    for (int seen = 0; seen < 2 && std::chrono::steady_clock::now() - started < std::chrono::seconds(30);) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const LitMask now = display.Shot();
        int box[4];
        const bool menu_alone = now.w > 0 && LitBox(now, box) && box[3] - box[1] < now.h / 6 && box[2] - box[0] > now.w / 3;
        seen = menu_alone ? seen + 1 : 0;
    }
    display.Type("s");
    for (const char* answer : SchematicAnswers) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        display.TypeLine(answer);
    }
    Likeness likeness;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        likeness = Compare(headless, display.Shot());
    } while (!(likeness.lit && std::abs(likeness.scale_x / scale - 1) < 0.04 && likeness.precision > 0.9 &&
               likeness.recall > 0.9) &&
             std::chrono::steady_clock::now() < deadline);
    return likeness;
}

void ExpectLike(const Likeness& likeness, double scale_x, double scale_y, const std::string& label) {
    ASSERT_TRUE(likeness.lit) << label << ": a black picture";
    EXPECT_NEAR(likeness.scale_x, scale_x, 0.04 * scale_x) << label;
    EXPECT_NEAR(likeness.scale_y, scale_y, 0.06 * scale_y) << label;
    EXPECT_GT(likeness.precision, 0.9) << label;
    EXPECT_GT(likeness.recall, 0.9) << label;
}

// The picture the program compares against is not itself blank or
// alike anything: a blank shot and the title's picture are told apart.
TEST(RealTerminalPicture, TheComparisonTellsABlackOrAWrongPicture) {
    TempDir dir;
    std::string out;
    WriteFile(dir.File("make.keys"), MakeHalfAdder);
    std::string keys = "s";
    for (const char* answer : SchematicAnswers) keys += std::string(answer) + "\n";
    WriteFile(dir.File("show.keys"), keys + "{screenshot schematic.png}");
    WriteFile(dir.File("title.keys"), "{screenshot title.png}");
    RunCommand("cd " + dir.path() + " && " + Korvane + " --display headless --keys make.keys && " + Korvane +
                   " --display headless --keys show.keys HA.KVN 2>/dev/null; " + Korvane +
                   " --display headless --keys title.keys 2>/dev/null",
               &out);
    const LitMask schematic = ReadPngMask(dir.File("schematic.png"));
    const LitMask title = ReadPngMask(dir.File("title.png"));
    ASSERT_GT(schematic.w, 0);
    ASSERT_GT(title.w, 0);
    const Likeness same = Compare(schematic, schematic);
    EXPECT_TRUE(same.lit && same.precision == 1 && same.recall == 1);
    EXPECT_FALSE(Compare(schematic, LitMask{640, 480, std::vector<uint8_t>(640 * 480)}).lit);
    const Likeness wrong = Compare(schematic, title);
    EXPECT_TRUE(wrong.precision < 0.9 || wrong.recall < 0.9) << wrong.precision << " " << wrong.recall;
}

// kitty: the image fills the largest 4:3 area of the terminal's cells. The
// picture is asked for by name: on a slow machine kitty on software OpenGL
// can answer the query later than Korvane waits, and the automatic choice
// is tested against a terminal that answers as told.
TEST(RealTerminalPicture, KittyGraphicsInKittyIsTheHeadlessPictureScaledToTheArea) {
    if (!Have("kitty") || !Have("Xvfb") || !Have("xdotool") || !Have("xwd"))
        GTEST_SKIP() << "kitty, Xvfb, xdotool or xwd is not installed (tools/install-deps installs them)";
    TerminalOnADisplay display;
    ASSERT_TRUE(display.ready());
    const LitMask headless = HeadlessSchematic(display);
    ASSERT_GT(headless.w, 0);
    ASSERT_TRUE(display.Start("LIBGL_ALWAYS_SOFTWARE=1 kitty --config NONE -o font_size=11 -o initial_window_width=80c "
                              "-o initial_window_height=50c -o remember_window_size=no --title korvane-kitty",
                              "korvane-kitty", "--picture kitty"))
        << display.Log();
    int w = 0, h = 0;
    display.Size(&w, &h);
    // 80 columns across the window: the 4:3 area is as wide as the window.
    const double scale = static_cast<double>(w) / 640;
    ExpectLike(ShowSchematic(display, headless, scale), scale, scale, "kitty " + std::to_string(w) + " x " + std::to_string(h));
}

// xterm as a VT340: within its largest sixel picture (1000 x 1000), at 80 x
// 50 cells and at 180 x 60, where the terminal is 1080 pixels wide.
TEST(RealTerminalPicture, SixelInXtermIsTheHeadlessPictureWithinTheTerminalsLimit) {
    if (!Have("xterm") || !Have("Xvfb") || !Have("xdotool") || !Have("xwd"))
        GTEST_SKIP() << "xterm, Xvfb, xdotool or xwd is not installed (tools/install-deps installs them)";
    for (const auto& [cols, lines] : {std::pair{80, 50}, std::pair{180, 60}}) {
        const std::string size = std::to_string(cols) + "x" + std::to_string(lines);
        TerminalOnADisplay display;
        ASSERT_TRUE(display.ready());
        const LitMask headless = HeadlessSchematic(display);
        ASSERT_GT(headless.w, 0);
        ASSERT_TRUE(display.Start("xterm -ti vt340 -bg black -fg white -geometry " + size + " -title korvane-xterm -e",
                                  "korvane-xterm"))
            << display.Log();
        int w = 0, h = 0;
        display.Size(&w, &h);
        // xterm's cells, inside its border of 2 pixels, and the picture
        // Korvane draws: the largest 4:3 shape within the terminal (its last
        // line kept free) and within 1000 x 1000.
        const int cell_w = (w - 4) / cols, cell_h = (h - 4) / lines;
        int picture_w = 0, picture_h = 0;
        FitFourByThree(std::min(cols * cell_w, 1000), std::min((lines - 1) * cell_h, 1000), &picture_w, &picture_h);
        const double scale = static_cast<double>(picture_w) / 640;
        ExpectLike(ShowSchematic(display, headless, scale), scale, static_cast<double>(picture_h) / 480,
                   "xterm " + size + ", " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
    }
}

}  // namespace
