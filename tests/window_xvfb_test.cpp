// SPDX-License-Identifier: MIT
// The window front-end as a user meets it: the korvane binary on a virtual
// X display (Xvfb), the window resized with xdotool as a window manager
// would, keys typed into it, and its picture read back with xwd. Skipped
// where those tools are not installed (tools/install-deps installs them).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/xwd.h"

namespace {

bool HaveXTools() {
    std::string out;
    return RunCommand("command -v Xvfb && command -v xdotool && command -v xwd", &out) == 0;
}

#define SKIP_WITHOUT_X_TOOLS() \
    if (!HaveXTools()) GTEST_SKIP() << "Xvfb, xdotool or xwd is not installed: the window is not run on a display"

// Whether the process runs: not gone, and not ended and waiting to be
// reaped by whoever adopted it.
bool Running(const std::string& pid) {
    const std::string stat = ReadFile("/proc/" + pid + "/stat");
    const size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z';
}

// A private X display on Xvfb, 1366 x 768 like a common laptop, with
// Korvane running on it. Everything started goes away with the object.
class XDisplay {
public:
    XDisplay() {
        std::string out;
        RunCommand("Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>" + dir_.File("display") +
                       " >" + dir_.File("xvfb.log") + " 2>&1 & echo $! >" + dir_.File("xvfb.pid"),
                   &out);
        for (int i = 0; i < 100 && display_.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::string number = ReadFile(dir_.File("display"));
            while (!number.empty() && number.back() == '\n') number.pop_back();
            if (!number.empty()) display_ = ":" + number;
        }
        // Answering, not only listening: a display another run just left
        // may take a moment.
        bool answers = false;
        for (int i = 0; i < 100 && !display_.empty() && !answers; ++i) {
            answers = Run("xdotool getdisplaygeometry") == 0;
            if (!answers) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!answers) display_.clear();
    }
    // Korvane is ended and waited for first: a changed circuit makes it
    // write a recovery file as it ends, which must land in this object's
    // folder before the folder goes.
    ~XDisplay() {
        std::string out;
        if (!korvane_pid_.empty()) {
            RunCommand("kill " + korvane_pid_ + " 2>/dev/null", &out);
            for (int i = 0; i < 100 && RunCommand("kill -0 " + korvane_pid_ + " 2>/dev/null", &out) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!manager_pid_.empty()) RunCommand("kill " + manager_pid_ + " 2>/dev/null", &out);
        RunCommand("kill $(cat " + dir_.File("xvfb.pid") + ") 2>/dev/null", &out);
    }
    bool ready() const { return !display_.empty(); }
    // Starts Debian's openbox as the display's window manager and waits
    // until it manages the screen; false when it does not within 10 s.
    bool StartWindowManager() {
        std::string out;
        Run("openbox >/dev/null 2>&1 & echo $!", &out);
        manager_pid_ = out.substr(0, out.find('\n'));
        for (int i = 0; i < 200; ++i) {
            if (Run("xprop -root _NET_SUPPORTING_WM_CHECK", &out) == 0 && out.find("window id") != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Presses keys as xdotool names them ("alt+Return") in the focused window.
    void Press(const std::string& keys) const { Run("xdotool key " + keys); }

    // A command on this display, with none of the SDL settings of the
    // in-process window tests.
    int Run(const std::string& command, std::string* out = nullptr) const {
        std::string ignored;
        return RunCommand("env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u SDL_FRAMEBUFFER_ACCELERATION -u WAYLAND_DISPLAY "
                          "SDL_AUDIODRIVER=dummy DISPLAY=" + display_ + " " + command,
                          out ? out : &ignored);
    }
    // Starts Korvane's window and waits until it is shown; false on timeout.
    // A window that could not be opened (a display still starting under a
    // loaded machine) is tried again, four more times, a second apart.
    bool StartKorvane(const std::string& args) {
        std::string out;
        for (int attempt = 1; attempt <= 5; ++attempt) {
            Run("XDG_STATE_HOME=" + dir_.File("state") + " sh -c 'cd " + dir_.path() + " && exec " KORVANE_BINARY " --display window " + args +
                    " >/dev/null 2>" + dir_.File("stderr") + "' & echo $!",
                &out);
            korvane_pid_ = out.substr(0, out.find('\n'));
            if (WaitForWindow(&out)) return true;
            if (ReadFile(dir_.File("stderr")).find("cannot open a window") == std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        ADD_FAILURE() << "no window on " << display_ << " (the display "
                      << (Run("xdotool getdisplaygeometry") == 0 ? "answers" : "does not answer") << "): "
                      << ReadFile(dir_.File("stderr")) << out << "\nXvfb: " << ReadFile(dir_.File("xvfb.log"));
        return false;
    }
    // Waits until Korvane's window is shown and moved to the corner; false
    // on timeout or when Korvane has ended without one.
    bool WaitForWindow(std::string* out) {
        // The first window found may be one SDL opens hidden and closes again.
        for (int i = 0; i < 200; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (Run("xdotool search --onlyvisible --name '^Korvane$'", out) != 0) {
                if (Run("kill -0 " + korvane_pid_) != 0) return false;
                continue;
            }
            window_ = out->substr(0, out->find('\n'));
            if (Run("xdotool windowmove " + window_ + " 0 0 windowfocus --sync " + window_) == 0) return true;
        }
        return false;
    }
    // Starts Korvane's window once, with no second try and the variables
    // `env` (as "NAME=value ..."), waits until it is shown, then ends it
    // with SIGTERM and waits for it to go. False, with what it wrote on
    // standard error, when no window was shown; the seconds from the start
    // until the window showed in *seconds.
    bool StartOnceAndEnd(std::string* err, const std::string& env = "", double* seconds = nullptr) {
        std::string out;
        const auto start = std::chrono::steady_clock::now();
        Run(env + " XDG_STATE_HOME=" + dir_.File("state") + " sh -c 'cd " + dir_.path() + " && exec " KORVANE_BINARY
            " --display window >/dev/null 2>" + dir_.File("stderr") + "' & echo $!",
            &out);
        korvane_pid_ = out.substr(0, out.find('\n'));
        bool shown = false;
        for (int i = 0; i < 1000 && !shown; ++i) {
            shown = Run("xdotool search --onlyvisible --name '^Korvane$'") == 0;
            if (!shown && Run("kill -0 " + korvane_pid_) != 0) break;
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Run("kill " + korvane_pid_ + " 2>/dev/null");
        for (int i = 0; i < 250 && Running(korvane_pid_); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        korvane_pid_.clear();
        *err = ReadFile(dir_.File("stderr"));
        return shown;
    }
    // The X server dies (SIGKILL) under Korvane; waits until Korvane has
    // ended. False when it is still running after 15 s.
    bool KillServerUnderKorvane() const {
        std::string out;
        RunCommand("kill -KILL $(cat " + dir_.File("xvfb.pid") + ") 2>/dev/null", &out);
        for (int i = 0; i < 300; ++i) {
            if (RunCommand("kill -0 " + korvane_pid_ + " 2>/dev/null", &out) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Sends Korvane the signal (as "QUIT") and waits until it has ended.
    // False when it is still running after 15 s.
    bool SignalKorvane(const std::string& signal) const {
        std::string out;
        RunCommand("kill -" + signal + " " + korvane_pid_, &out);
        for (int i = 0; i < 300; ++i) {
            if (RunCommand("kill -0 " + korvane_pid_ + " 2>/dev/null", &out) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    const TempDir& dir() const { return dir_; }
    void Resize(int w, int h) const {
        Run("xdotool windowsize --sync " + window_ + " " + std::to_string(w) + " " + std::to_string(h));
    }
    // Types text (a line feed is Enter) into the focused window.
    void Type(const std::string& text) const {
        for (char c : text) {
            if (c == '\n')
                Run("xdotool key --delay 30 Return");
            else
                Run(std::string("xdotool type --delay 30 '") + c + "'");
        }
    }
    XShot Shot() const {
        XShot shot;
        Run("xwd -silent -id " + window_ + " >" + dir_.File("shot.xwd"));
        EXPECT_TRUE(ParseXwd(ReadFile(dir_.File("shot.xwd")), &shot));
        return shot;
    }
    // Waits until a shot satisfies what; the last shot.
    template <typename What>
    XShot WaitForShot(What what, int timeout_ms = 15000) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        XShot shot = Shot();
        while (!what(shot) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shot = Shot();
        }
        return shot;
    }

private:
    TempDir dir_;
    std::string display_;
    std::string korvane_pid_;
    std::string manager_pid_;
    std::string window_;
};

// The half adder typed through the New dialogue, then its schematic with
// the XOR at (250, 150) and the AND at (250, 250).
const char HalfAdderSchematic[] = "n2\n2\n2\n5\n2\n0\n1\n0\n2\n1\n2\n0\n1\n0\n2\n1\n2\ni11es250\n150\n250\n250\n";

bool IsLit(uint32_t pixel) { return pixel != 0; }

// The first and last-plus-one lit columns of rows [y0, y1).
void LitSpan(const XShot& shot, int y0, int y1, int* first, int* end) {
    *first = shot.w;
    *end = 0;
    for (int y = y0; y < std::min(y1, shot.h); ++y)
        for (int x = 0; x < shot.w; ++x)
            if (IsLit(shot.At(x, y))) {
                *first = std::min(*first, x);
                *end = std::max(*end, x + 1);
            }
}

// The schematic view writes its menu bar in the 8 x 8 font along the top of
// the screen, over columns 0 .. 614 of 640.
constexpr int MenuBarWidth_px = 615;

// Whether a shot of a w x h window shows the schematic's menu bar at least
// `span` pixels wide in the rows [y0, y1).
bool ShowsMenuBar(const XShot& s, int w, int h, int y0, int y1, int span) {
    int first = 0, end = 0;
    if (s.w != w || s.h != h) return false;
    LitSpan(s, y0, y1, &first, &end);
    return end - first >= span;
}

// The AND's flat back: the one-pixel vertical line x = 250, y = 250 .. 280
// of the emulated screen, seen on the row through its middle of a picture
// at place_x, place_w of a 640 x 480 screen. Counts the lit columns around
// where it should be and how many of them are blended (neither black nor
// the line's full colour).
void BackLine(const XShot& shot, int place_x, int place_w, int place_y, int place_h, int* lit, int* blended) {
    const int y = place_y + 265 * place_h / 480;
    const int centre = place_x + (250 * place_w + place_w / 2) / 640;
    *lit = *blended = 0;
    uint32_t brightest = 0;
    for (int x = centre - 3; x <= centre + 3; ++x) brightest = std::max(brightest, shot.At(x, y) & 0xFF);
    for (int x = centre - 3; x <= centre + 3; ++x) {
        const uint32_t pixel = shot.At(x, y);
        if (!IsLit(pixel)) continue;
        ++*lit;
        if ((pixel & 0xFF) != brightest) ++*blended;
    }
}

// Whether the schematic is drawn: its 8-pixel menu bar, not the text
// screen's 16-pixel one (which spans as wide), so the emulated rows 10 .. 19
// are dark; and the AND's back line shows where it belongs.
bool ShowsSchematic(const XShot& shot, int place_x, int place_w, int place_y, int place_h) {
    int first = 0, end = 0, lit = 0, blended = 0;
    LitSpan(shot, place_y + 10 * place_h / 480 + 1, place_y + 20 * place_h / 480, &first, &end);
    BackLine(shot, place_x, place_w, place_y, place_h, &lit, &blended);
    return end == 0 && lit > 0;
}

// Fifty starts in a row on one display, each tried once: the window opens
// every time (the renderer is chosen before SDL's video starts, which
// starts once).
TEST(WindowOnADisplay, OpensEveryTimeInFiftyStartsInARow) {
    SKIP_WITHOUT_X_TOOLS();
    XDisplay display;
    ASSERT_TRUE(display.ready());
    int failed = 0;
    std::string last_error;
    for (int start = 1; start <= 50; ++start) {
        std::string err;
        if (!display.StartOnceAndEnd(&err)) {
            ++failed;
            last_error = err;
        }
    }
    EXPECT_EQ(failed, 0) << last_error;
}

// The first window on a fresh display without a session bus (remote X,
// Xvfb, a minimal desktop) opens about as soon as one with the software
// renderer named, which runs no renderer probe: the probe neither starts a
// bus of its own for the display, racing Korvane for it, nor waits for
// one. Each start on a display of its own; the quickest of three of each.
TEST(WindowOnADisplay, TheFirstWindowOnADisplayWithoutASessionBusOpensAtOnce) {
    SKIP_WITHOUT_X_TOOLS();
    std::string out;
    if (RunCommand("command -v dbus-launch", &out) != 0)
        GTEST_SKIP() << "dbus-launch is not installed: no session bus would be started for the display";
    double quickest[2] = {1e9, 1e9};   // probed, then the software renderer named
    for (int round = 0; round < 3; ++round) {
        for (int named = 0; named < 2; ++named) {
            XDisplay display;
            ASSERT_TRUE(display.ready());
            std::string err;
            double seconds = 0;
            ASSERT_TRUE(display.StartOnceAndEnd(&err, std::string("env -u DBUS_SESSION_BUS_ADDRESS") +
                                                         (named ? " SDL_RENDER_DRIVER=software" : ""),
                                                &seconds))
                << err;
            quickest[named] = std::min(quickest[named], seconds);
        }
    }
    EXPECT_LE(quickest[0], 2 * quickest[1]) << "probed " << quickest[0] << " s, software named " << quickest[1] << " s";
}

// Whether a shot of a w x h window shows the text screen's menu bar as a
// picture of the whole emulated screen at place_x, place_w puts it: from
// its left edge, over at least half the picture's width.
bool ShowsTextMenuBarAt(const XShot& s, int w, int h, int place_x, int place_w) {
    int first = 0, end = 0;
    if (s.w != w || s.h != h) return false;
    LitSpan(s, 0, 16, &first, &end);
    return first >= place_x && first <= place_x + place_w / 40 && end - first >= place_w / 2;
}

// Alt+Enter makes the window cover the display with the picture fitted
// to it, and Alt+Enter again gives back the window's size with the picture
// drawn for it, twice over: on a bare X server, where no window manager
// answers for full screen, and under Debian's openbox.
TEST(WindowOnADisplay, AltEnterToFullScreenAndBackRestoresTheSizeAndThePicture) {
    SKIP_WITHOUT_X_TOOLS();
    std::string out;
    const bool have_manager = RunCommand("command -v openbox && command -v xprop", &out) == 0;
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "under openbox" : "a bare X server");
        if (managed && !have_manager) {
            GTEST_SKIP() << "openbox or xprop is not installed";
        }
        XDisplay display;
        ASSERT_TRUE(display.ready());
        if (managed) {
            ASSERT_TRUE(display.StartWindowManager());
        }
        ASSERT_TRUE(display.StartKorvane(""));
        // 1366 x 768 holds one 640 x 480 picture; full screen fits 1024 x 768 in the middle.
        XShot shot = display.WaitForShot([](const XShot& s) { return ShowsTextMenuBarAt(s, 640, 480, 0, 640); });
        ASSERT_TRUE(ShowsTextMenuBarAt(shot, 640, 480, 0, 640)) << shot.w << " x " << shot.h;
        for (int round = 1; round <= 2; ++round) {
            display.Press("alt+Return");
            shot = display.WaitForShot([](const XShot& s) { return ShowsTextMenuBarAt(s, 1366, 768, 171, 1024); });
            EXPECT_TRUE(ShowsTextMenuBarAt(shot, 1366, 768, 171, 1024)) << "full screen " << round << ": " << shot.w
                                                                          << " x " << shot.h;
            display.Press("alt+Return");
            shot = display.WaitForShot([](const XShot& s) { return ShowsTextMenuBarAt(s, 640, 480, 0, 640); });
            EXPECT_TRUE(ShowsTextMenuBarAt(shot, 640, 480, 0, 640)) << "back " << round << ": " << shot.w << " x "
                                                                    << shot.h;
        }
    }
}

TEST(WindowOnADisplay, ResizedTo1000x750TheSchematicFillsItWithSharpEdges) {
    SKIP_WITHOUT_X_TOOLS();
    XDisplay display;
    ASSERT_TRUE(display.ready());
    ASSERT_TRUE(display.StartKorvane(""));
    display.Resize(1000, 750);
    // The menu bar after the title, before any key: the keyboard buffer
    // holds only 15 keys, so keys typed during the title could be lost.
    display.WaitForShot([](const XShot& s) { return ShowsMenuBar(s, 1000, 750, 0, 25, 500); });
    display.Type(HalfAdderSchematic);
    // 95 % of the width: the menu bar spans 95 % of its 615 pixels' share.
    const int span = 1000 * MenuBarWidth_px * 95 / 100 / 640;
    const XShot shot = display.WaitForShot([&](const XShot& s) { return ShowsMenuBar(s, 1000, 750, 0, 16, span) && ShowsSchematic(s, 0, 1000, 0, 750);
    });
    ASSERT_EQ(shot.w, 1000);
    ASSERT_EQ(shot.h, 750);
    int first = 0, end = 0;
    LitSpan(shot, 0, 16, &first, &end);
    EXPECT_GE(end - first, span) << "the menu bar spans " << first << " .. " << end;
    int lit = 0, blended = 0;
    BackLine(shot, 0, 1000, 0, 750, &lit, &blended);
    EXPECT_GE(lit, 1);
    EXPECT_LE(lit, 3);
    EXPECT_LE(blended, 2);
}

TEST(WindowOnADisplay, ScaleIntegerKeepsWholeFactorsInTheResizedWindow) {
    SKIP_WITHOUT_X_TOOLS();
    XDisplay display;
    ASSERT_TRUE(display.ready());
    ASSERT_TRUE(display.StartKorvane("--scale integer"));
    display.Resize(1000, 750);
    display.WaitForShot([](const XShot& s) { return ShowsMenuBar(s, 1000, 750, 135, 151, 400); });
    display.Type(HalfAdderSchematic);
    // Once: 640 x 480 centred in 1000 x 750, every pixel one pixel.
    const XShot shot = display.WaitForShot([](const XShot& s) { return ShowsMenuBar(s, 1000, 750, 135, 143, 600) && ShowsSchematic(s, 180, 640, 135, 480);
    });
    int first = 0, end = 0;
    LitSpan(shot, 135, 143, &first, &end);
    EXPECT_EQ(first, 180);
    EXPECT_EQ(end, 180 + MenuBarWidth_px);
    int lit = 0, blended = 0;
    BackLine(shot, 180, 640, 135, 480, &lit, &blended);
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(blended, 0);
}

// Whether a shot of the 1000 x 750 window shows a line of text at least
// 20 characters wide on text row 9 of 50 (15 pixels a row), where Help's
// "No Help for this revision." follows a New dialogue of three answers.
bool ShowsHelpLine(const XShot& s) { return ShowsMenuBar(s, 1000, 750, 8 * 15 + 1, 9 * 15 - 1, 20 * 1000 / 80); }

// The X server dies under the window, or a SIGQUIT comes, with a circuit
// not saved: the circuit is kept in a recovery file, as for SIGTERM, and
// the end is said.
TEST(WindowOnADisplay, AChangedCircuitOutlivesTheXServerAndASigquit) {
    SKIP_WITHOUT_X_TOOLS();
    for (const std::string end : {"X server", "SIGQUIT"}) {
        SCOPED_TRACE(end);
        XDisplay display;
        ASSERT_TRUE(display.ready());
        ASSERT_TRUE(display.StartKorvane(""));
        display.Resize(1000, 750);
        display.WaitForShot([](const XShot& s) { return ShowsMenuBar(s, 1000, 750, 0, 25, 500); });
        // The New dialogue, then Help: Help's line shows once the dialogue
        // has ended and the circuit it made is the program's.
        display.Type("n1\n0\n0\nh");
        ASSERT_TRUE(ShowsHelpLine(display.WaitForShot(ShowsHelpLine))) << "no Help line after the New dialogue";
        ASSERT_TRUE(end == "SIGQUIT" ? display.SignalKorvane("QUIT") : display.KillServerUnderKorvane());
        const std::string said = ReadFile(display.dir().File("stderr"));
        const std::string folder = display.dir().File("state/korvane");
        EXPECT_EQ(said.find(std::string(end == "SIGQUIT" ? "" : "korvane: the display went away\n") +
                            "korvane: the circuit was not saved; it is kept in " + folder + "/RECOVER-"),
                  0u)
            << said;
        std::string out;
        RunCommand("cat " + folder + "/RECOVER-*.KVN", &out);
        EXPECT_EQ(out.substr(0, 9), "0\r\n1\r\n0\r\n") << out;   // no device, one input, no output
    }
}

}  // namespace
